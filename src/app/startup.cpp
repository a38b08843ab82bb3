#include "app/startup.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <exception>
#include <iostream>

#include <xlsxwriter.h>
#include <zip.h>

#include "app/tools.h"
#include "common/italian_texts.h"
#include "common/scrolled_frame_guard.h"
#include "common/theme.h"
#include "common/console.h"
#include "dataset/filldown.h"
#include "dataset/filldown_libreoffice.h"
#include "dataset/global_state.h"
#include "shell/main_window.h"
#include "shell/ui_widgets.h"

namespace corvane {

namespace {
// CORVANE_SCREENSHOT=file.png saves the window shortly after it shows, then quits: a way to see
// a window as the user does from a script (run under xvfb-run).
void screenshot_on_request(QWidget& window) {
    const QString path = qEnvironmentVariable("CORVANE_SCREENSHOT");
    if (path.isEmpty()) return;
    QTimer::singleShot(800, &window, [&window, path] {
        window.grab().save(path);
        QApplication::quit();
    });
}
}  // namespace

QString missing_runtime_component() {
    if (!zip_libzip_version() || !*zip_libzip_version()) return QStringLiteral("lettore xlsx (libzip)");
    if (!lxw_version() || !*lxw_version()) return QStringLiteral("scrittore xlsx (libxlsxwriter)");
    return {};
}

int run_program(QApplication& app, const QStringList& arguments) {
    install_italian_qt_texts(app);  // both modes: standard dialogs and buttons speak Italian
    const QString missing = missing_runtime_component();
    if (!missing.isEmpty()) {
        QMessageBox::critical(nullptr, QStringLiteral("Errore Avvio"),
                              QStringLiteral("Modulo mancante nell'eseguibile: ") + missing);
        return 1;
    }
    patch_scrolled_frame(app);
    reset_global_state();
    register_all_tools();
    if (arguments.size() > 1 && arguments.at(1) == QLatin1String("--pdf-reader")) return run_reader(app, arguments);
    return run_suite(app);
}

int run_suite(QApplication& app) {
    // The fill-down step of the universal file is LibreOffice's work on this platform.
    set_filldown_engine(make_libreoffice_filldown_engine(default_libreoffice_options()));
    apply_dark_theme(app);
    MainWindow window;
    MAIN_WINDOW = &window;
    window.show();
    screenshot_on_request(window);
    const int status = app.exec();
    MAIN_WINDOW = nullptr;
    return status;
}

int run_reader(QApplication& app, const QStringList& arguments) {
    try {
        console_line("DEBUG: Avvio lettore PDF");
        apply_reader_theme(app);
        QWidget window;
        window.setWindowTitle(QStringLiteral("VAR Ovedo 2026 - Consulta RCP"));
        window.setStyleSheet(QStringLiteral("background: #1a1a1a;"));
        ReaderApp* reader = make_reader(&window);
        console_line("DEBUG: Lettore PDF pronto");
        // Shown first, so the analysis's status texts are seen while the file is read.
        window.show();
        if (arguments.size() > 2 && QFileInfo::exists(arguments.at(2)) && reader) reader->load_file_from_path(arguments.at(2));
        screenshot_on_request(window);
        app.exec();
        return 0;
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Errore PDF Reader"),
                              QStringLiteral("Errore critico nel processo del lettore PDF:\n\nDettaglio: %1\n\nTraceback:\n%2")
                                  .arg(QString::fromUtf8(e.what()), QStringLiteral("(non disponibile)")));
        return 1;
    }
}

}  // namespace corvane
