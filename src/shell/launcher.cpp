/*
 * Opens the sidebar's tools and helpers. open_app builds a tool's child window from the tool
 * registry and hands it the loaded universal file in one of two ways, as the tool asks. The other
 * functions start this same program in reader mode or an external statistics program, open a web
 * search or a manual with the desktop helper, or show the notice. Failures are logged and reported
 * in message boxes on MAIN_WINDOW; none of them propagate.
 */
#include "shell/launcher.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

#include <exception>

#include "common/desktop.h"
#include "common/dialogs.h"
#include "common/program_files.h"
#include "common/scrolled_frame_guard.h"
#include "common/console.h"
#include "dataset/global_state.h"
#include "shell/launcher_rules.h"
#include "shell/tool_registry.h"
#include "shell/ui_widgets.h"

namespace corvane {

namespace {

// A tool's own window: a child window of the main window, gone with it, deleted on close.
class ToolWindow : public QWidget {
public:
    // Qt::Window makes a separate top-level window that still belongs to the main window.
    // WA_DeleteOnClose frees it when it closes.
    explicit ToolWindow(QWidget* parent) : QWidget(parent, Qt::Window) { setAttribute(Qt::WA_DeleteOnClose); }

protected:
    // Marks the window with kClosingProperty while the close runs. If the close is refused, the
    // mark is cleared again, so the window does not stay marked.
    void closeEvent(QCloseEvent* e) override {
        setProperty(kClosingProperty, true);
        QWidget::closeEvent(e);
        if (!e->isAccepted()) setProperty(kClosingProperty, false);
    }
};

// Shown when the registry has no factory for the name, or the factory returns no app.
void placeholder(QWidget* window) {
    auto* layout = new QVBoxLayout(window);
    auto* label = new QLabel(QStringLiteral("Strumento non ancora disponibile in questa versione."), window);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    window->resize(500, 200);
}

// The manual in the working folder, else among the installed program's files.
void open_manual(const char* file) {
    // Looked up first relative to the current working directory.
    QString path = QDir::current().filePath(QString::fromUtf8(file));
    // Otherwise find_program_file is asked; the warning below shows when it also yields no path.
    if (!QFileInfo::exists(path)) path = QString::fromStdString(find_program_file(file).string());
    if (path.isEmpty()) {
        dialogs().warning(MAIN_WINDOW, QStringLiteral("File non trovato"),
                          QStringLiteral("Il file '%1' non è presente nella cartella dell'applicazione.").arg(QString::fromUtf8(file)));
        return;
    }
    // An empty error string means the file was opened.
    const QString error = desktop().open_file(path);
    if (!error.isEmpty()) dialogs().error(MAIN_WINDOW, QStringLiteral("Errore"), QStringLiteral("Impossibile aprire il PDF:\n") + error);
}

}  // namespace

// A tool flagged to use the universal file is refused until a file is loaded. Otherwise the window
// is built, filled by the tool's factory or the placeholder, shown and focused. The file is then
// handed over at most once: through start for tools that start with a file, or else through
// load_file_from_path. After an exception the window built so far is still returned.
QWidget* open_app(const std::string& tool, const QString& title, bool use_universal_file) {
    console_line("DEBUG: Apertura " + title.toStdString() + ". Root esiste? " + (MAIN_WINDOW ? "Sì" : "No"));
    if (use_universal_file && !LOADED_FILE_PATH) {
        dialogs().warning(MAIN_WINDOW, QStringLiteral("Attenzione"),
                          QStringLiteral("Per favore, carica prima il file universale nella Dashboard prima di lanciare i moduli di Analisi RWD."));
        return nullptr;
    }
    QWidget* window = nullptr;
    try {
        window = new ToolWindow(MAIN_WINDOW);
        window->setWindowTitle(title);
        const ToolFactory* factory = find_tool(tool);
        ToolApp* app = factory ? (*factory)(window) : nullptr;
        if (!app) placeholder(window);
        window->show();
        window->raise();
        window->activateWindow();
        window->setFocus();
        if (app && app->starts_with_file()) {
            // The path is passed only when the tool uses the universal file; other tools get an
            // empty optional even with a file loaded.
            app->start(use_universal_file && LOADED_FILE_PATH ? std::optional<QString>(QString::fromStdString(*LOADED_FILE_PATH))
                                                              : std::nullopt);
            return window;
        }
        if (app && use_universal_file && LOADED_FILE_PATH && app->offers_load_file_from_path()) {
            console_line("DEBUG: Caricamento automatico file universale in " + title.toStdString());
            app->load_file_from_path(QString::fromStdString(*LOADED_FILE_PATH));
        }
        return window;
    } catch (const std::exception& e) {
        console_line("DEBUG: Errore apertura " + title.toStdString() + ": " + e.what());
        dialogs().error(MAIN_WINDOW, QStringLiteral("Errore Apertura"),
                        QStringLiteral("Errore durante l'apertura di %1:\n%2").arg(title, QString::fromUtf8(e.what())));
        return window;
    }
}

// Runs this same executable with "--pdf-reader" and, when a file is loaded, its path as the next
// argument.
void launch_pdf_reader_v1() {
    QStringList args{QStringLiteral("--pdf-reader")};
    if (LOADED_FILE_PATH) args << QString::fromStdString(*LOADED_FILE_PATH);
    const QString error = desktop().start_detached(QCoreApplication::applicationFilePath(), args);
    if (!error.isEmpty())
        dialogs().error(MAIN_WINDOW, QStringLiteral("Errore"), QStringLiteral("Impossibile avviare Consulta RCP: ") + error);
}

// Tries each listed path in order. The first one that exists is started, and its failure is
// reported without trying the next. When none exists, a warning is shown.
void launch_stats_direct() {
    for (const char* path : STATS_DIRECT_PATHS) {
        const QString p = QString::fromUtf8(path);
        if (!QFileInfo::exists(p)) continue;
        const QString error = desktop().start_detached(p, {});
        if (!error.isEmpty())
            dialogs().error(MAIN_WINDOW, QStringLiteral("Errore"), QStringLiteral("Impossibile avviare StatsDirect: ") + error);
        return;
    }
    dialogs().warning(MAIN_WINDOW, QStringLiteral("Non trovato"),
                      QStringLiteral("StatsDirect non è stato trovato nei percorsi predefiniti."));
}

// A cancelled or empty answer does nothing.
void cerca_evidenze_cmd() {
    const auto drug = dialogs().ask_text(MAIN_WINDOW, QStringLiteral("Cerca Evidenze"),
                                         QStringLiteral("Inserisci il nome del farmaco da cercare:"));
    if (!drug || drug->isEmpty()) return;
    const QString error = desktop().open_url(QString::fromStdString(evidence_search_url(drug->toStdString())));
    if (!error.isEmpty())
        dialogs().error(MAIN_WINDOW, QStringLiteral("Errore"), QStringLiteral("Impossibile aprire il browser: ") + error);
}

void open_structure_pdf() { open_manual(STRUCTURE_MANUAL); }
void open_user_manual_pdf() { open_manual(USER_MANUAL); }

void show_disclaimer() {
    dialogs().information(MAIN_WINDOW, QStringLiteral("Proprietà e Liberatoria"), QString::fromUtf8(DISCLAIMER_TEXT));
}

}  // namespace corvane
