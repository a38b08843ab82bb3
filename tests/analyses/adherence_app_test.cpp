// The adherence window with scripted dialogs: load, figures, chart, search, both exports and
// the error boxes. With CORVANE_SCREENSHOT_DIR set, the window is saved empty and loaded.
#include "analyses/ui/adherence_app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "common/html_page.h"
#include "common/theme.h"
#include "analyses/sample_universal.h"
#include "support/make_xlsx.h"
#include "support/scripted_dialogs.h"
#include "support/odd_paths.h"

namespace corvane {
namespace {

using test::ScopedDialogs;

// A workbook of n patients: patient k has persistence 10 x (n - k), so the chart reverses the
// code order.
QString adherence_workbook(const QString& folder, int n, const char* name = "aderenze.xlsx") {
    std::vector<std::vector<std::string>> rows = {{"Paziente", "Periodo", "MPR", "PDC valore", "PDCc"}};
    for (int k = 0; k < n; ++k) {
        // Codes start at 100, so with n = 11 the tick labels run from "100" to "110" and all have
        // three digits.
        const std::string code = std::to_string(100 + k);
        rows.push_back({code, std::to_string(10 * (n - k)), "0.9", "0.8", "0.7"});
        // Odd k puts the text "n.d." in the second PDC cell. The model reads such text as 0, so
        // odd and even patients get different PDC means.
        rows.push_back({code, "0", "1.1", k % 2 ? "n.d." : "0.6", "0.5"});
    }
    const QString path = folder + "/" + name;
    test::write_test_xlsx(path.toStdString(), rows);
    return path;
}

// Members are built in declaration order, so root exists before app is parented to it. The
// temporary folder lives as long as the window that loads files from it.
struct AdherenceWindow {
    QTemporaryDir dir{corvane::test::odd_temp_template()};
    QWidget root;
    AdherenceApp app{&root};
    AdherenceWindow() {
        // The dark theme is applied only when screenshots are requested, so ordinary runs keep the
        // default look.
        if (std::getenv("CORVANE_SCREENSHOT_DIR")) apply_dark_theme(*qApp);
        root.resize(1240, 860);
        root.show();
        // The widget is shown and events are processed before the tests read the chart, so the
        // first layout has already run.
        QApplication::processEvents();
    }
    // Reads the x axis's category labels. If the ticker is not a CategoryTicker it returns an
    // empty list, so count checks fail instead of dereferencing null.
    QStringList ticks() const {
        auto* t = dynamic_cast<chart::CategoryTicker*>(app.chart()->x_axis()->ticker().data());
        return t ? t->labels() : QStringList();
    }
    void screenshot(const char* name) {
        if (const char* folder = std::getenv("CORVANE_SCREENSHOT_DIR")) {
            for (int i = 0; i < 3; ++i) QApplication::processEvents();  // layouts settle in turns
            // Grabs the whole root widget, not only the app, so the picture shows the window as
            // the user sees it.
            root.grab().save(QString(folder) + "/" + name);
        }
    }
};

TEST(AdherenceApp, LoadShowsFiguresChartAndKeepsDataOnError) {
    ScopedDialogs d;
    AdherenceWindow w;
    // Before any load the figures label holds "..." and the file label says no file is loaded.
    EXPECT_EQ(w.app.figures_label()->text(), "...");
    EXPECT_EQ(w.app.file_label()->text(), "Nessun file caricato");
    w.screenshot("adherence_empty.png");

    w.app.load_file_from_path(adherence_workbook(w.dir.path(), 11));
    // The streamed text is evaluated only when the assertion fails, and it shows the unexpected
    // box's message.
    ASSERT_TRUE(d->boxes.empty()) << d->boxes.front().text.toStdString();
    EXPECT_EQ(w.app.file_label()->text(), "File: aderenze.xlsx");
    EXPECT_TRUE(w.app.figures_label()->text().startsWith("Media Aritmetica (Paz.):\n  MPR: 1.000\n  PDC: "));
    // The label must match the model's own formatter applied to the same means, which ties the
    // window's text to adherence_figures_text.
    EXPECT_EQ(w.app.figures_label()->text().toStdString(), adherence_figures_text(w.app.result()->means));

    // Eleven patients: vertical codes in font 8, in persistence order.
    EXPECT_EQ(w.ticks().first(), "110");
    // Chart order is persistence ascending. Code 110 (k = 10) has 10 × (11 − 10) = 10 and comes
    // first, and code 100 has 110 and comes last.
    EXPECT_EQ(w.ticks().last(), "100");
    // Eleven codes turn the labels vertical. The ten-patient test below keeps them horizontal, so
    // the switch lies between 10 and 11.
    EXPECT_EQ(w.app.chart()->x_axis()->tickLabelRotation(), -90);
    EXPECT_EQ(w.app.chart()->x_axis()->tickLabelFont().pointSizeF(), 8);
    const AdherenceChart& parts = w.app.chart_parts();
    ASSERT_NE(parts.bars, nullptr);
    EXPECT_EQ(parts.bars->data()->size(), 11);
    EXPECT_EQ(parts.bars->name(), "PDC (Singolo Paziente)");
    // There are three mean lines, and index 1 is the PDC one. Its first point must carry the
    // population PDC mean.
    ASSERT_EQ(parts.mean_lines.size(), 3);
    EXPECT_EQ(parts.mean_lines[1]->name(), "Media Pop. PDC");
    EXPECT_EQ(parts.mean_lines[1]->pen().style(), Qt::DashDotLine);
    EXPECT_DOUBLE_EQ(parts.mean_lines[1]->data()->at(0)->value, w.app.result()->means.pdc);
    // Persistence is in days, not a ratio, so it is drawn against the secondary axis.
    EXPECT_EQ(parts.persistence->valueAxis(), w.app.chart()->y2_axis());
    EXPECT_EQ(parts.left_legend->itemCount(), 4);
    EXPECT_EQ(parts.right_legend->itemCount(), 1);
    // The ratio axis tops out at 1.2. The HTML figure uses the same range (0 to 1.2) in the model
    // test.
    EXPECT_EQ(w.app.chart()->y_axis()->range().upper, 1.2);
    w.screenshot("adherence_loaded.png");

    // A workbook without the targets: the box, and everything shown stays.
    const QString bad = w.dir.filePath("bad.xlsx");
    // This workbook has only code and mpr columns, so pwp, pdc and pdcc cannot be resolved.
    test::write_test_xlsx(bad.toStdString(), {{"code", "mpr"}, {"1", "0.5"}});
    w.app.load_file_from_path(bad);
    ASSERT_EQ(d->boxes.size(), 1u);
    EXPECT_EQ(d->boxes[0].title, "Errore");
    EXPECT_EQ(d->boxes[0].text, "Errore elaborazione file:\nColonne mancanti: ['pwp', 'pdc', 'pdcc']\n\nColonne trovate: code, mpr...");
    // A failed load leaves the previous state alone: the label still names the first file and the
    // result still holds its 11 patients.
    EXPECT_EQ(w.app.file_label()->text(), "File: aderenze.xlsx");
    EXPECT_EQ(w.app.result()->result_df.size(), 11u);
}

// Ten patients, one below the eleven that turned the labels vertical.
TEST(AdherenceApp, TenPatientsShowHorizontalCodes) {
    ScopedDialogs d;
    AdherenceWindow w;
    w.app.load_file_from_path(adherence_workbook(w.dir.path(), 10));
    EXPECT_EQ(w.ticks().size(), 10);
    EXPECT_EQ(w.app.chart()->x_axis()->tickLabelRotation(), 0);
}

TEST(AdherenceApp, SearchHighlightsClearsAndReportsMisses) {
    ScopedDialogs d;
    AdherenceWindow w;
    // With no result loaded, search returns before reading the entry and shows no box.
    w.app.search_code();  // without results nothing happens
    EXPECT_TRUE(d->boxes.empty());
    w.app.load_file_from_path(adherence_workbook(w.dir.path(), 4));
    // The surrounding spaces are trimmed before matching, so "  102 " finds code 102.
    w.app.search_entry()->setText("  102 ");
    w.app.search_code();
    // With n = 4 the persistences are 40, 30, 20 and 10 for codes 100 to 103, so the chart order
    // is 103, 102, 101, 100. The index is a position in that order, not a row of result_df.
    EXPECT_EQ(w.app.highlight_idx(), std::optional<std::size_t>(1));  // chart order 103, 102, 101, 100
    EXPECT_EQ(w.app.chart()->highlight(), std::optional<int>(1));
    // After a hit the entry's raw text, spaces included, is selected.
    EXPECT_EQ(w.app.search_entry()->selectedText(), "  102 ");

    w.app.search_entry()->setText("ZZ9");
    w.app.search_code();
    ASSERT_EQ(d->boxes.size(), 1u);
    EXPECT_EQ(d->boxes[0].title, "Ricerca");
    // The message shows the searched code lower-cased, and a miss also clears any earlier
    // highlight on both the app and the chart.
    EXPECT_EQ(d->boxes[0].text, "Codice 'zz9' non trovato.");
    EXPECT_FALSE(w.app.highlight_idx());
    EXPECT_FALSE(w.app.chart()->highlight());
}

TEST(AdherenceApp, ExportsWorkbookAndPage) {
    ScopedDialogs d;
    AdherenceWindow w;
    w.app.export_results();  // nothing without results
    w.app.export_html_interactive();
    // The two calls together produce exactly one warning box.
    ASSERT_EQ(d->boxes.size(), 1u);
    EXPECT_EQ(d->boxes[0].title, "Attenzione");
    EXPECT_EQ(d->boxes[0].text, "Nessun dato da esportare.");
    d->boxes.clear();

    w.app.load_file_from_path(adherence_workbook(w.dir.path(), 3));
    const QString xlsx = w.dir.filePath("risultati.xlsx");
    // Scripted answers are consumed in order: first the save path, then "yes" to the open
    // question.
    d->answer(xlsx);
    d->answer(true);
    w.app.export_results();
    ASSERT_EQ(d->boxes.size(), 1u);
    EXPECT_EQ(d->boxes[0].kind, BoxKind::YesNo);
    EXPECT_EQ(d->boxes[0].title, "Successo");
    EXPECT_EQ(d->boxes[0].text, "File salvato: " + xlsx + "\n\nVuoi aprire il file?");
    // Answering yes hands the saved workbook to the desktop opener exactly once.
    EXPECT_EQ(d.desktop().opened_files, std::vector<QString>{xlsx});
    EXPECT_TRUE(QFile::exists(xlsx));

    const QString page = w.dir.filePath("aderenze.html");
    d->answer(page);
    w.app.export_html_interactive();
    // The HTML export adds a plain information box with no open question, so the total rises to
    // two.
    ASSERT_EQ(d->boxes.size(), 2u);
    EXPECT_EQ(d->boxes[1].title, "Export Completo");
    EXPECT_EQ(d->boxes[1].text, "File salvato: " + page);
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Analisi Aderenze (Interattiva)"));

    // A folder that does not exist: the error boxes of each export.
    d->answer(w.dir.filePath("manca/r.xlsx"));
    w.app.export_results();
    EXPECT_EQ(d->boxes.back().title, "Errore Salvataggio");
    EXPECT_TRUE(d->boxes.back().text.startsWith("Errore durante l'esportazione: "));
    d->answer(w.dir.filePath("manca/a.html"));
    w.app.export_html_interactive();
    EXPECT_EQ(d->boxes.back().title, "Errore");
    EXPECT_TRUE(d->boxes.back().text.startsWith("Impossibile esportare HTML: "));
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// The example universal file and 2,000 patients load without a box; pictures on request.
TEST(AdherenceApp, ExampleFileAndTwoThousandPatients) {
    // The example file and a generated 2,000-patient workbook must both load without any box.
    ScopedDialogs d;
    AdherenceWindow w;
    w.app.load_file_from_path(QString(CORVANE_EXAMPLES) + "/universal_example.xlsx");
    ASSERT_TRUE(d->boxes.empty()) << d->boxes.front().text.toStdString();
    // One category tick per patient, whatever the file's size.
    EXPECT_EQ(w.ticks().size(), int(w.app.result()->result_df.size()));
    w.screenshot("adherence_example.png");
    // Searches the sixth code in chart order, so the second screenshot shows a highlighted bar.
    w.app.search_entry()->setText(w.ticks()[5]);
    w.app.search_code();
    w.screenshot("adherence_example_search.png");

    w.app.load_file_from_path(test::sample_universal(w.dir.path(), 2000));
    ASSERT_TRUE(d->boxes.empty()) << d->boxes.front().text.toStdString();
    // With 2,000 patients the axis still gets one tick per code.
    EXPECT_EQ(w.ticks().size(), 2000);
    w.screenshot("adherence_2000.png");
}

}  // namespace
}  // namespace corvane
