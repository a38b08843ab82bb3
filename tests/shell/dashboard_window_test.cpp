/*
 * Tests the dashboard main window from file choice to labels. The Dashboard fixture resets the
 * global dataset state, installs a fill-down engine and captures console lines. It then builds a
 * MainWindow and publishes it in MAIN_WINDOW. Each test scripts the file prompt through
 * ScopedDialogs and calls load_universal_file. It then reads back the registered widgets by key
 * through text_of and role_of, along with globals such as DF_GLOBAL, LOADED_FILE_PATH,
 * DRUG_ID_MAPPING and DRUG_MAPPING_VARS. Workbook fixtures are copied into a temporary folder and
 * loaded from there, so the originals are never handed to the loader.
 */
#include <gtest/gtest.h>

#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <thread>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <cstdlib>
#include <filesystem>

#include "common/theme.h"
#include "common/console.h"
#include "shell/dashboard.h"
#include "data/progress.h"
#include "dataset/filldown.h"
#include "dataset/global_state.h"
#include "shell/main_window.h"
#include "shell/ui_widgets.h"
#include "support/make_xlsx.h"
#include "support/scripted_dialogs.h"

using namespace corvane;
using corvane::test::ScopedDialogs;

namespace {

// A fill-down engine that does nothing, so that tests never touch a spreadsheet application.
class NoEngine : public FillDownEngine {
public:
    // Returns at once with only a warning. The loader logs it as a WARNING line and goes on, as
    // the load test checks.
    FillDownResult run(const std::string&, const ConsoleSink&) override {
        FillDownResult r;
        r.warning = "non disponibile nei test";
        return r;
    }
};

// An engine that works until the user stops it, as a slow LibreOffice would (it gives up after
// 20 seconds, so that a failing test ends).
class SlowEngine : public FillDownEngine {
public:
    FillDownResult run(const std::string&, const ConsoleSink&) override {
        // The 20-second deadline ends a load whose cancel never arrives, so a failing test
        // finishes instead of hanging.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            // Reported every 10 ms, so the progress dialog's label soon moves off its starting
            // text and the cancel test can read the step name.
            report_progress("Compilazione formule con LibreOffice…");
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        FillDownResult r;
        r.warning = "mai annullato";
        return r;
    }
};

// Returns the first visible progress dialog among the top-level widgets, or nullptr if none is
// shown.
QProgressDialog* shown_progress() {
    for (auto* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// Tries a label, then a plain text edit, then a line edit. "<missing>" for an unknown key or
// another widget type turns a lookup failure into a readable mismatch instead of a null
// dereference.
QString text_of(const std::string& key) {
    if (auto* l = ui_widget<QLabel>(key)) return l->text();
    if (auto* t = ui_widget<QPlainTextEdit>(key)) return t->toPlainText();
    if (auto* e = ui_widget<QLineEdit>(key)) return e->text();
    return QStringLiteral("<missing>");
}

// Gives the colour role that widget_role reports for the widget registered under the key.
ColorRole role_of(const std::string& key) { return widget_role(ui_widget<QWidget>(key)); }

// Copies a named fixture workbook into the test's temporary folder and returns the copy's path;
// copy_file throws if a file of that name is already there.
std::string fixture_copy(const std::string& name) {
    const std::string dir = corvane::test::temp_dir();
    const std::string to = dir + "/" + name;
    std::filesystem::copy_file(std::string(CORVANE_FIXTURES) + "/workbooks/" + name, to);
    return to;
}

class Dashboard : public ::testing::Test {
protected:
    // Globals are reset and the engine installed before the window is built, so its construction
    // sees a clean state.
    void SetUp() override {
        reset_global_state();
        set_filldown_engine(std::make_unique<NoEngine>());
        // Every console line is kept in order for console_has and the direct searches in the
        // tests.
        set_console_sink([this](const std::string& l) { console.push_back(l); });
        window = std::make_unique<MainWindow>();
        // MAIN_WINDOW is set only after construction and cleared in TearDown before the window is
        // destroyed, so it never points at a dead window.
        MAIN_WINDOW = window.get();
    }
    void TearDown() override {
        MAIN_WINDOW = nullptr;
        window.reset();
        set_console_sink(nullptr);
        set_filldown_engine(nullptr);
        reset_global_state();
    }
    // Matches whole lines only; a line with extra text does not count.
    bool console_has(const std::string& line) const {
        return std::find(console.begin(), console.end(), line) != console.end();
    }
    std::unique_ptr<MainWindow> window;
    std::vector<std::string> console;
    // Scripted answers go in with dlg->answer or dlg->cancel, and the prompts and message boxes
    // shown are recorded for checks.
    ScopedDialogs dlg;
};

}  // namespace

// Before any load, each key must already name a widget, and the labels show their "no file" and
// N/D texts.
TEST_F(Dashboard, StartsWithEveryKeyRegisteredAndItsFirstTexts) {
    const char* keys[] = {"loaded_file", "dashboard_file", "hospitals", "drugs", "pdds", "single_delivery",
                          "unique_codes", "total_records", "short_treatments", "preview_text", "preview_text_processed",
                          "date_min", "date_max", "date_proj", "date_diff", "entry_gciclo", "gciclo_status",
                          "entry_short_treat", "short_treat_status", "drug_list_container", "drug_list_canvas"};
    for (const char* k : keys) EXPECT_NE(ui_widget(k), nullptr) << k;
    EXPECT_EQ(window->windowTitle(), "RWD 2026  Quor Suite 2026 v34");
    EXPECT_EQ(text_of("loaded_file"), "Nessun file selezionato");
    EXPECT_EQ(role_of("loaded_file"), ColorRole::Danger);
    EXPECT_EQ(text_of("dashboard_file"), "Nessun file caricato");
    EXPECT_EQ(text_of("short_treatments"), "Trattamenti Brevi (<4): N/D");
    EXPECT_EQ(text_of("date_proj"), "Max + GCiclo: N/D");
    // The cycle and threshold start at 28 days and 4 before anything is typed.
    EXPECT_EQ(text_of("gciclo_status"), "OK (28 gg)");
    EXPECT_EQ(text_of("short_treat_status"), "OK (4)");
    EXPECT_EQ(role_of("date_diff"), ColorRole::Warning);
}

TEST_F(Dashboard, LoadShowsFiguresPreviewsLabelsAndTheValidationReport) {
    const auto path = fixture_copy("universal_lo_filled.xlsx");
    // The queued path is what the "Seleziona File Universale" prompt returns, so the load runs
    // without a real file dialog.
    dlg->answer(QString::fromStdString(path));
    load_universal_file();
    ASSERT_EQ(dlg->prompts.size(), 1u);
    EXPECT_EQ(dlg->prompts[0].title, "Seleziona File Universale");
    ASSERT_EQ(dlg->boxes.size(), 1u);
    EXPECT_EQ(dlg->boxes[0].title, "Report Validazione Dati");
    // The validation report opens with a fixed header followed by bullet (U+2022) items, one per
    // anomaly.
    EXPECT_TRUE(dlg->boxes[0].text.startsWith("ATTENZIONE: Rilevate le seguenti anomalie nei dati:\n\n\u2022 "));
    EXPECT_EQ(dlg->boxes[0].kind, BoxKind::Warning);

    EXPECT_EQ(text_of("loaded_file"), "📁 universal_lo_filled.xlsx");
    EXPECT_EQ(role_of("loaded_file"), ColorRole::Success);
    EXPECT_EQ(text_of("dashboard_file"), "File Attivo: universal_lo_filled.xlsx");
    EXPECT_EQ(text_of("unique_codes"), "Trattamenti Unici (Code): 9");
    EXPECT_EQ(role_of("unique_codes"), ColorRole::Info);
    EXPECT_EQ(text_of("drugs"), "Drug ID: 1001, 1002, 1003");
    // 2 short treatments out of 9 unique codes is 2 / 9 = 22.2%.
    EXPECT_EQ(text_of("short_treatments"), "Trattamenti Brevi (<4): 2 (22.2%)");
    EXPECT_EQ(text_of("date_min"), "Min dminT: 04/01/2023");
    // The first preview line is the column header row of the loaded table.
    EXPECT_EQ(text_of("preview_text").section(QLatin1Char('\n'), 0, 0), "         hospital  drug_id  pdd");
    // Three newline characters in the processed preview.
    EXPECT_EQ(text_of("preview_text_processed").count('\n'), 3);
    EXPECT_TRUE(DF_GLOBAL);
    EXPECT_EQ(LOADED_FILE_PATH, path);
    EXPECT_EQ(DRUG_MAPPING_VARS.size(), 3u);
    EXPECT_TRUE(console_has("DEBUG: Trovata colonna Drug ID: drug_id"));
    EXPECT_TRUE(console_has("DEBUG: Trovati 3 Drug ID unici"));
    EXPECT_TRUE(console_has("STATUS: Processamento Excel per fill-down formule: universal_lo_filled.xlsx"));
    // NoEngine's warning reaches the console, and the load still completes.
    EXPECT_TRUE(console_has("WARNING: Errore durante automazione Excel (il caricamento proseguirà): non disponibile nei test"));
    // CORVANE_SCREENSHOT_DIR=folder keeps a picture of the loaded dashboard (run under xvfb-run).
    if (const char* dir = std::getenv("CORVANE_SCREENSHOT_DIR")) {
        // The dark theme is applied and the window shown only for the picture; the checks above
        // ran on the unshown window.
        apply_dark_theme(*qApp);
        window->show();
        // Processing events first lets the window lay out and paint before grab reads its pixels.
        QApplication::processEvents();
        window->grab().save(QString::fromUtf8(dir) + "/dashboard_loaded.png");
    }
}

// The load runs behind a progress dialog that names the step; "Annulla" puts back the previous
// file, table, labels and drug labels, and leaves the chosen file as it was.
TEST_F(Dashboard, CancelledLoadKeepsThePreviousState) {
    // A first, complete load gives the state that the cancelled second load must leave in place.
    const auto first = fixture_copy("universal_lo_filled.xlsx");
    dlg->answer(QString::fromStdString(first));
    load_universal_file();
    ASSERT_TRUE(DF_GLOBAL);
    // The current table is kept so the later comparison can tell that it was put back.
    const auto table = DF_GLOBAL;
    // A drug label set after the first load must survive the cancelled load.
    DRUG_ID_MAPPING["1001"] = "Farmaco A";
    const QString drugs = text_of("drugs"), date_min = text_of("date_min"), preview = text_of("preview_text");
    const std::size_t boxes = dlg->boxes.size();

    // The slow engine keeps the second load busy until the cancel button is clicked.
    set_filldown_engine(std::make_unique<SlowEngine>());
    const auto second = fixture_copy("universal_openpyxl.xlsx");
    // The size is taken before the load, to check that a cancelled load leaves the chosen file
    // untouched.
    const auto size_before = std::filesystem::file_size(second);
    QString step;
    // A zero-delay single shot runs only once an event loop turns, which happens while
    // load_universal_file waits behind its progress dialog. The lambda waits up to 5 s for the
    // dialog and up to 2 s for a label other than "Avvio…". It then records that label and clicks
    // cancel.
    QTimer::singleShot(0, [&] {
        // If no dialog appears, nothing is clicked; SlowEngine's 20-second limit then ends the
        // load and the checks below fail.
        if (!QTest::qWaitFor([] { return shown_progress() != nullptr; }, 5000)) return;
        QTest::qWaitFor([&] { return shown_progress()->labelText() != "Avvio…"; }, 2000);
        step = shown_progress()->labelText();
        // The first push button found in the progress dialog is its cancel button.
        shown_progress()->findChild<QPushButton*>()->click();  // "Annulla"
    });
    dlg->answer(QString::fromStdString(second));
    load_universal_file();
    EXPECT_EQ(step, "Compilazione formule con LibreOffice…");
    EXPECT_EQ(LOADED_FILE_PATH, first);
    EXPECT_EQ(DF_GLOBAL, table);
    EXPECT_EQ(DRUG_ID_MAPPING["1001"], "Farmaco A");
    EXPECT_EQ(text_of("loaded_file"), "📁 universal_lo_filled.xlsx");
    EXPECT_EQ(role_of("loaded_file"), ColorRole::Success);
    EXPECT_EQ(text_of("drugs"), drugs);
    EXPECT_EQ(text_of("date_min"), date_min);
    EXPECT_EQ(text_of("preview_text"), preview);
    EXPECT_EQ(DRUG_MAPPING_VARS.size(), 3u);
    EXPECT_EQ(DRUG_MAPPING_VARS["1001"]->text(), "Farmaco A");
    // A cancel shows no message box, so the box count is the same as after the first load.
    EXPECT_EQ(dlg->boxes.size(), boxes);  // no box for a cancel
    EXPECT_EQ(std::filesystem::file_size(second), size_before);
}

// A file chosen in the dialog from a folder with blanks, accents and emoji in its name loads like
// any other (the path travels as UTF-8 from the dialog to the reader and back to the labels).
TEST_F(Dashboard, PathsWithBlanksAccentsAndEmojiLoad) {
    // The folder and file names mix blanks, an accented letter and emoji, all held as UTF-8 in
    // std::string.
    const std::string dir = corvane::test::temp_dir() + "/cartella con spazi è 😀";
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/università 💊.xlsx";
    std::filesystem::copy_file(std::string(CORVANE_FIXTURES) + "/workbooks/universal_lo_filled.xlsx", file);
    dlg->answer(QString::fromStdString(file));
    load_universal_file();
    ASSERT_TRUE(DF_GLOBAL);
    EXPECT_EQ(LOADED_FILE_PATH, file);
    // The label keeps the file name only, compared as UTF-8 text.
    EXPECT_EQ(text_of("loaded_file"), QString::fromUtf8("📁 università 💊.xlsx"));
    EXPECT_EQ(text_of("unique_codes"), "Trattamenti Unici (Code): 9");
}

// A cancelled file prompt after a good load empties the path, table, previews, file labels and
// drug entries. The date labels keep the previous file's values.
TEST_F(Dashboard, CancelClearsAllButTheDateLabels) {
    dlg->answer(QString::fromStdString(fixture_copy("universal_lo_filled.xlsx")));
    load_universal_file();
    // cancel makes the next file prompt return no choice.
    dlg->cancel();
    load_universal_file();
    EXPECT_FALSE(LOADED_FILE_PATH);
    EXPECT_FALSE(DF_GLOBAL);
    EXPECT_EQ(text_of("loaded_file"), "Nessun file selezionato");
    EXPECT_EQ(text_of("dashboard_file"), "Nessun file selezionato");
    EXPECT_EQ(role_of("dashboard_file"), ColorRole::Danger);
    EXPECT_EQ(text_of("hospitals"), "Hospital: N/D");
    EXPECT_EQ(role_of("hospitals"), ColorRole::Secondary);
    EXPECT_EQ(text_of("preview_text"), "");
    EXPECT_EQ(text_of("date_min"), "Min dminT: 04/01/2023");
    EXPECT_TRUE(DRUG_MAPPING_VARS.empty());
}

// A file whose dates cannot be found clears the previous file's date statistics.
TEST_F(Dashboard, AFileWithoutDatesClearsThePreviousDates) {
    dlg->answer(QString::fromStdString(fixture_copy("universal_lo_filled.xlsx")));
    load_universal_file();
    ASSERT_EQ(text_of("date_min"), "Min dminT: 04/01/2023");
    const std::string no_dates = corvane::test::temp_dir() + "/senza_date.xlsx";
    // The third column holds words, so no date column can be read from this workbook.
    corvane::test::write_test_xlsx(no_dates, {{"code", "drug_id", "quando"}, {"a1", "1001", "ieri"}, {"a2", "1002", "oggi"}});
    dlg->answer(QString::fromStdString(no_dates));
    load_universal_file();
    ASSERT_TRUE(DF_GLOBAL);
    EXPECT_EQ(text_of("date_min"), "Min dminT: N/D");
    EXPECT_EQ(text_of("date_max"), "Max dmaxT: N/D");
    EXPECT_EQ(text_of("date_proj"), "Max + GCiclo: N/D");
    EXPECT_EQ(text_of("date_diff"), "Diff: N/D");
}

// A file that is not a workbook fails to read. The path stays set, the table stays empty, both
// previews show the same "Errore: " text, no box appears and only a DEBUG line records the
// failure.
TEST_F(Dashboard, AFailedReadKeepsThePathAndShowsTheError) {
    dlg->answer(QString::fromStdString(fixture_copy("not_a_zip.xlsx")));
    load_universal_file();
    EXPECT_TRUE(LOADED_FILE_PATH);
    EXPECT_FALSE(DF_GLOBAL);
    EXPECT_TRUE(text_of("preview_text").startsWith("Errore: "));
    EXPECT_EQ(text_of("preview_text"), text_of("preview_text_processed"));
    EXPECT_EQ(text_of("loaded_file"), "📁 not_a_zip.xlsx");
    EXPECT_TRUE(dlg->boxes.empty());
    // rfind(prefix, 0) == 0 holds only when the line starts with the prefix.
    EXPECT_TRUE(std::any_of(console.begin(), console.end(),
                            [](const std::string& l) { return l.rfind("DEBUG: Errore load_universal_file: ", 0) == 0; }));
}

// Each entry is checked as typed: a cycle of 0 leaves "OK (28 gg)" and the value 28, letters give
// "Err" in Danger, and 30 is taken. A threshold of 0 gives "Err (>0)" in Warning and keeps 4,
// letters give "Err", and 10 is taken and redraws the short-treatment label.
TEST_F(Dashboard, SettingsEntriesOnKeyRelease) {
    dlg->answer(QString::fromStdString(fixture_copy("universal_lo_filled.xlsx")));
    load_universal_file();
    auto* cycle = ui_widget<QLineEdit>("entry_gciclo");
    auto* threshold = ui_widget<QLineEdit>("entry_short_treat");
    // Clearing and then typing key by key makes the entry's key-release handling run for each
    // character, as it would for a user.
    auto type = [](QLineEdit* e, const QString& text) {
        e->clear();
        QTest::keyClicks(e, text);
    };
    type(cycle, "0");
    EXPECT_EQ(text_of("gciclo_status"), "OK (28 gg)");
    EXPECT_EQ(GLOBAL_GCICLO, 28);
    type(cycle, "x");
    EXPECT_EQ(text_of("gciclo_status"), "Err");
    EXPECT_EQ(role_of("gciclo_status"), ColorRole::Danger);
    type(cycle, "30");
    EXPECT_EQ(text_of("gciclo_status"), "OK (30 gg)");
    EXPECT_EQ(GLOBAL_GCICLO, 30);
    // With a 30-day cycle the projection reads 03/02/2024, which is 30 days after 04/01/2024; the
    // label also changes its wording from the N/D form.
    EXPECT_EQ(text_of("date_proj"), "Max dmaxT + GCiclo: 03/02/2024");

    type(threshold, "0");
    EXPECT_EQ(text_of("short_treat_status"), "Err (>0)");
    EXPECT_EQ(role_of("short_treat_status"), ColorRole::Warning);
    EXPECT_EQ(GLOBAL_SHORT_TREAT_THRESHOLD, 4);
    type(threshold, "abc");
    EXPECT_EQ(text_of("short_treat_status"), "Err");
    type(threshold, "10");
    EXPECT_EQ(text_of("short_treat_status"), "OK (10)");
    // Only the first 25 characters are compared, because the count after "<10): " depends on the
    // data.
    EXPECT_EQ(text_of("short_treatments").left(25), "Trattamenti Brevi (<10): ");
}

// A threshold typed before any file is loaded is stored but does not redraw the label. The next
// load, even a cancelled one, redraws it with the new threshold.
TEST_F(Dashboard, ThresholdBeforeAnyLoadLeavesTheOldLabel) {
    auto* threshold = ui_widget<QLineEdit>("entry_short_treat");
    threshold->clear();
    QTest::keyClicks(threshold, "6");
    EXPECT_EQ(text_of("short_treatments"), "Trattamenti Brevi (<4): N/D");
    dlg->cancel();
    load_universal_file();
    EXPECT_EQ(text_of("short_treatments"), "Trattamenti Brevi (<6): N/D");
}

// Typing in a drug entry writes DRUG_ID_MAPPING at once, and clearing the entry writes an empty
// name. A refresh keeps the typed text, and a new load of the same file empties the mapping.
TEST_F(Dashboard, DrugLabelsAreTypedKeptOnRefreshAndEmptiedByALoad) {
    const auto path = fixture_copy("universal_lo_filled.xlsx");
    dlg->answer(QString::fromStdString(path));
    load_universal_file();
    // DRUG_MAPPING_VARS holds one entry widget per drug ID; at() throws if "1002" has no entry.
    QTest::keyClicks(DRUG_MAPPING_VARS.at("1002"), "Immaginumab");
    EXPECT_EQ(DRUG_ID_MAPPING.at("1002"), "Immaginumab");
    refresh_drug_labels();
    EXPECT_EQ(DRUG_MAPPING_VARS.at("1002")->text(), "Immaginumab");
    DRUG_MAPPING_VARS.at("1002")->clear();
    EXPECT_EQ(DRUG_ID_MAPPING.at("1002"), "");
    dlg->answer(QString::fromStdString(path));
    load_universal_file();
    EXPECT_TRUE(DRUG_ID_MAPPING.empty());
}

TEST_F(Dashboard, SingleDeliveryToggle) {
    auto* toggle = ui_widget<QCheckBox>("sd_toggle");
    ASSERT_NE(toggle, nullptr);
    toggle->setChecked(true);
    EXPECT_TRUE(FILTER_SINGLE_DELIVERY);
    EXPECT_TRUE(console_has("DEBUG: FILTER_SINGLE_DELIVERY=True"));
    // Nothing reloads; the next load reads without the yes rows.
    EXPECT_EQ(text_of("single_delivery"), "Single Delivery (yes): N/D");
    // After the toggle, the next load filters out the rows marked yes, so the single-delivery
    // count is 0 (0.0%) and 37 records remain.
    dlg->answer(QString::fromStdString(fixture_copy("universal_lo_filled.xlsx")));
    load_universal_file();
    EXPECT_EQ(text_of("single_delivery"), "Single Delivery (yes): 0 (0.0%)");
    EXPECT_EQ(text_of("total_records"), "Record Totali: 37");
    toggle->setChecked(false);
    EXPECT_TRUE(console_has("DEBUG: FILTER_SINGLE_DELIVERY=False"));
}
