/*
 * Runs the pseudonymisation window through three steps that unlock each other. A load previews 5
 * rows and shows the process button. Processing checks the code column, parses the start number
 * and runs pseudonymise on the busy runner. It then replaces df_ with the transformed table, keeps
 * the dictionary in df_dict_, previews 10 rows and shows the export button. Export writes the data
 * and the dictionary, then offers to open the file. Each step refocuses the window when it ends,
 * except a load whose busy run comes back empty.
 */
#include "prep/ui/pseudo_app.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/dialogs.h"
#include "prep/pseudonyms.h"
#include "prep/table_load.h"
#include "prep/ui/busy_run.h"
#include "prep/ui/prep_widgets.h"

namespace corvane {

using namespace prep;
using namespace prep::ui;

PseudoApp::PseudoApp(QWidget* window) : ToolApp(window) {
    window->resize(800, 550);
    auto* root = new QVBoxLayout(window);
    root->setContentsMargins(20, 20, 20, 20);
    root->addWidget(make_label(QStringLiteral("Pseudoanonimizzazione Dati"), window, QStringLiteral("Helvetica"), 18, true));
    auto* load = make_button(QStringLiteral("📂 Scegli File Excel"), ColorRole::Primary, window, 30);
    root->addWidget(load, 0, Qt::AlignLeft);
    file_label_ = make_label(QStringLiteral("Nessun file caricato"), window);
    set_role(file_label_, ColorRole::Light);
    root->addWidget(file_label_);

    auto* params = new QGroupBox(QStringLiteral("Parametri"), window);
    set_role(params, ColorRole::Info);
    auto* params_layout = new QHBoxLayout(params);
    params_layout->addWidget(make_label(QStringLiteral("Numero progressivo iniziale:"), params));
    // Kept as text until process_codes parses it with parse_pseudo_start.
    start_entry_ = new QLineEdit(QStringLiteral("1000"), params);
    start_entry_->setFixedWidth(chars_wide(start_entry_, 15));
    params_layout->addWidget(start_entry_);
    params_layout->addStretch(1);
    process_button_ = make_button(QStringLiteral("⚙️ Esegui Trasformazione"), ColorRole::Success, params);
    // Hidden until a file is loaded.
    process_button_->hide();
    params_layout->addWidget(process_button_);
    root->addWidget(params);

    auto* preview_label = make_label(QStringLiteral("Anteprima Dati Trasformati:"), window);
    set_role(preview_label, ColorRole::Secondary);
    root->addWidget(preview_label);
    table_ = new QTableWidget(window);
    table_->verticalHeader()->setVisible(false);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The header height plus 8 rows of 24 px plus 4 px.
    table_->setMinimumHeight(table_->horizontalHeader()->sizeHint().height() + 8 * 24 + 4);
    table_->setStyleSheet(QStringLiteral("QTableWidget { border: 1px solid %1; }").arg(role_color(ColorRole::Info).name()));
    root->addWidget(table_, 1);

    export_button_ = make_button(QStringLiteral("💾 Esporta Excel (Dati + Dizionario)"), ColorRole::Warning, window, 40);
    // Hidden until processing succeeds.
    export_button_->hide();
    root->addSpacing(10);
    root->addWidget(export_button_, 0, Qt::AlignHCenter);
    root->addSpacing(10);

    connect(load, &QPushButton::clicked, this, [this] { load_file(); });
    connect(process_button_, &QPushButton::clicked, this, [this] { process_codes(); });
    connect(export_button_, &QPushButton::clicked, this, [this] { export_file(); });
}

void PseudoApp::load_file() {
    const auto path = dialogs().open_file(window(), QStringLiteral("Seleziona il file Excel"),
                                          QStringLiteral("Excel Files (*.xlsx *.xls)"));
    if (!path) return;
    load_path(*path);
}

// Unlike the aggregator, the table is used as read, without normalize_columns.
void PseudoApp::load_path(const QString& path) {
    try {
        const WorkbookRead read(path.toStdString());
        auto table = run_busy<std::shared_ptr<const Table>>(
            window(), QStringLiteral("Lettura del file..."), [read] { return std::make_shared<const Table>(read()); });
        // An empty result keeps the previous state and skips the refocus below.
        if (!table) return;
        df_ = *table;
        // Dropping the old dictionary keeps it from being exported with the newly loaded data.
        df_dict_.reset();
        file_label_->setText(QFileInfo(path).fileName());
        show_preview(*df_, 5);
        process_button_->show();
        // A newly loaded file has not been processed yet, so it cannot be exported.
        export_button_->hide();
        window()->resize(800, 550);
    } catch (const std::exception& e) {
        dialogs().error(window(), QStringLiteral("Errore"),
                        QString::fromStdString(read_failure_text(ReadingTool::Pseudo, path.toStdString(), e)));
    }
    refocus(window());
}

// A minimum of 80 px and no widening by name, so every column is 120 px wide with left-aligned
// cells.
void PseudoApp::show_preview(const Table& table, std::size_t rows) { fill_table_view(table_, table, rows, 80, false); }

// Only StopError is caught here; its tone, title and text pick the box.
void PseudoApp::process_codes() {
    try {
        if (!df_) throw StopError(BoxTone::Warning, "Attenzione", "Nessun file caricato o colonna 'code' mancante.");
        require_code_column(*df_);
        // The start number is parsed on the UI thread before any worker runs.
        const long long start = parse_pseudo_start(start_entry_->text().toStdString());
        const auto df = df_;
        auto result = run_busy<PseudoResult>(window(), QStringLiteral("Trasformazione dei codici..."),
                                             [df, start] { return pseudonymise(*df, start); });
        if (result) {
            // From here on, previews and exports use the transformed table, and processing again
            // starts from it.
            df_ = std::make_shared<const Table>(std::move(result->table));
            df_dict_ = std::make_shared<const Table>(std::move(result->dictionary));
            show_preview(*df_, 10);
            export_button_->show();
            dialogs().information(window(), QStringLiteral("OK"), QStringLiteral("Trasformazione completata. Pronto per l'export."));
        }
    } catch (const StopError& e) {
        show_stop(window(), e);
    }
    refocus(window());
}

// Does nothing without a table; a cancelled save dialog also ends here.
void PseudoApp::export_file() {
    if (!df_) return;
    const auto path = dialogs().save_file(window(), QStringLiteral("Salva file pseudonimizzato"),
                                          QStringLiteral("Excel Files (*.xlsx)"), QStringLiteral("xlsx"));
    if (!path) return;
    try {
        const auto data = df_;
        const auto dict = df_dict_;
        const std::string target = path->toStdString();
        write_and_offer_open(window(), *path, QStringLiteral("Completato"),
                             QStringLiteral("File salvato in:\n%1\n\nVuoi aprire il file appena creato?").arg(*path),
                             [data, dict, target] { write_pseudo_xlsx(target, *data, dict.get()); });
    } catch (const std::exception& e) {
        // This also reports an open failure rethrown by write_and_offer_open.
        dialogs().error(window(), QStringLiteral("Errore Salvataggio"), QString::fromUtf8(e.what()));
    }
    refocus(window());
}

}  // namespace corvane
