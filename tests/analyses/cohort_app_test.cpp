// The cohort window with scripted dialogs: hidden until the analysis ends, the results mask,
// the two exports and the failure path. With CORVANE_SCREENSHOT_DIR set, both tabs are saved.
#include "analyses/ui/cohort_app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "common/theme.h"
#include "dataset/global_state.h"
#include "analyses/sample_universal.h"
#include "support/make_xlsx.h"
#include "support/scripted_dialogs.h"
#include "support/odd_paths.h"

namespace corvane {
namespace {

using test::ScopedDialogs;

// Twenty patients, eleven female; patient k starts in 2021 + k % 3 and is seen again a year
// later; doses 10 (and 20 for every fourth patient).
QString cohort_workbook(const QString& folder) {
    // Twenty patients with two dispensings each, dates written day-first as text.
    std::vector<std::vector<std::string>> rows = {{"Code", "Sex", "DOS", "DDN", "PDD", "mg_del"}};
    for (int k = 0; k < 20; ++k) {
        const std::string code = std::to_string(500 + k), sex = k < 11 ? "f" : "M";
        const std::string year = std::to_string(2021 + k % 3), next = std::to_string(2022 + k % 3);
        rows.push_back({code, sex, "10/03/" + year, "01/01/1960", "10", "280"});
        // Every fourth patient (k = 0, 4, 8, 12, 16) switches to PDD 20. That gives 5 patients
        // with two distinct doses (25 %) and 15 with one (75 %).
        rows.push_back({code, sex, "10/03/" + next, "01/01/1960", k % 4 ? "10" : "20", "280"});
    }
    const QString path = folder + "/coorte.xlsx";
    test::write_test_xlsx(path.toStdString(), rows);
    return path;
}

// Pulls the figure JSON out of the script element of a saved page. It returns an empty object when
// the file cannot be opened.
QJsonObject page_figure(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString page = QString::fromUtf8(f.readAll());
    const QString begin = "<script type=\"application/json\" id=\"corvane-figure\">";
    const qsizetype from = page.indexOf(begin) + begin.size();
    const qsizetype to = page.indexOf("</script>", from);
    return QJsonDocument::fromJson(page.mid(from, to - from).toUtf8()).object();
}

// Unlike the adherence fixture, the root is never shown here, so the tests can check that the
// window appears only after the analysis.
struct CohortWindow {
    QTemporaryDir dir{corvane::test::odd_temp_template()};
    QWidget root;
    CohortApp app{&root};
    CohortWindow() {
        if (std::getenv("CORVANE_SCREENSHOT_DIR")) apply_dark_theme(*qApp);
    }
    // Tests change the global cycle length, so the destructor puts the default back for the tests
    // that follow.
    ~CohortWindow() { GLOBAL_GCICLO = kDefaultCycleDays; }
    void screenshot(const char* name) {
        if (const char* folder = std::getenv("CORVANE_SCREENSHOT_DIR")) {
            for (int i = 0; i < 3; ++i) QApplication::processEvents();  // layouts settle in turns
            root.grab().save(QString(folder) + "/" + name);
        }
    }
};

TEST(CohortApp, HiddenUntilTheAnalysisThenTheResultsMask) {
    ScopedDialogs d;
    CohortWindow w;
    EXPECT_FALSE(w.root.isVisible());
    // The cycle length is read when start() runs. Raising it afterwards to 35 must not change the
    // 21 already shown.
    GLOBAL_GCICLO = 21;
    w.app.start(cohort_workbook(w.dir.path()));
    ASSERT_TRUE(d->boxes.empty()) << d->boxes.front().text.toStdString();
    GLOBAL_GCICLO = 35;  // a later change leaves the open mask alone
    EXPECT_TRUE(w.root.isVisible());
    EXPECT_EQ(w.root.windowTitle(), "Risultati dell'Analisi Finale");
    EXPECT_EQ(w.app.gciclo(), 21);
    ASSERT_NE(w.app.tabs(), nullptr);
    EXPECT_EQ(w.app.tabs()->tabText(0), "Dati Generali e PDD");
    EXPECT_EQ(w.app.tabs()->tabText(1), "Analisi Annuale");

    const QStringList stats = w.app.key_statistics();
    const QStringList head = stats.mid(0, 4);
    EXPECT_EQ(head, (QStringList{"Dati Generali e Sesso", "• Code unici (Nr_tratt): 20", "• Femmine (Nr_F): 11",
                                 "• Maschi (Nr_M): 9"}));
    EXPECT_TRUE(stats.contains("Dose Intensity PDD Inizio e (gciclo=21)"));
    EXPECT_TRUE(stats.contains("- PDDvar=1: 15 codici (75.00%)"));
    EXPECT_TRUE(stats.contains("- PDDvar=2: 5 codici (25.00%)"));

    ASSERT_EQ(w.app.pies().size(), 2);
    const chart::PieChart* sex = w.app.pies()[0];
    EXPECT_EQ(sex->title(), "Sesso");
    EXPECT_EQ(sex->slices()[0].label, "F");
    // 11 of 20 is 55.0 %, and the sex slice also shows the count on a second line.
    EXPECT_EQ(sex->slices()[0].text, "55.0%\n(11)");
    EXPECT_EQ(sex->slices()[0].colour, QColor("#ff9999"));
    // The first slice starts at 90 degrees.
    EXPECT_DOUBLE_EQ(sex->slice_angles(0).first, 90);
    const chart::PieChart* pdd = w.app.pies()[1];
    EXPECT_EQ(pdd->title(), "PDD Variabilità");
    EXPECT_EQ(pdd->slices()[1].label, "var=2");
    // The PDD slice shows only the percentage, without the count.
    EXPECT_EQ(pdd->slices()[1].text, "25.0%");
    EXPECT_EQ(pdd->slices()[1].colour, QColor("#ffffb3"));
    w.screenshot("cohort_general.png");

    // The yearly widgets are checked after switching to the second tab.
    w.app.tabs()->setCurrentIndex(1);
    ASSERT_NE(w.app.yearly_text(), nullptr);
    EXPECT_EQ(w.app.yearly_text()->toPlainText(),
              " anno  Totali  Incidenti  Prevalenti\n"
              " 2021       7          7           0\n"
              " 2022      14          7           7\n"
              " 2023      13          6           7\n"
              " 2024       6          0           6");
    ASSERT_NE(w.app.yearly_chart(), nullptr);
    QCustomPlot* plot = w.app.yearly_chart()->plot();
    ASSERT_EQ(plot->plottableCount(), 2);
    auto* prevalent = qobject_cast<QCPBars*>(plot->plottable(0));
    auto* incident = qobject_cast<QCPBars*>(plot->plottable(1));
    ASSERT_TRUE(prevalent && incident);
    EXPECT_EQ(prevalent->name(), "Prevalenti");
    // Incident bars are stacked on top of the prevalent ones, and the text marks show each year's
    // total.
    EXPECT_EQ(incident->barBelow(), prevalent);
    EXPECT_EQ(w.app.yearly_chart()->text_marks()->texts(), (QStringList{"7", "14", "13", "6"}));
    w.screenshot("cohort_yearly.png");
}

TEST(CohortApp, BothPagesAreWritten) {
    ScopedDialogs d;
    CohortWindow w;
    w.app.start(cohort_workbook(w.dir.path()));
    const QString yearly = w.dir.filePath("annuale.html"), dist = w.dir.filePath("distribuzione.html");
    // Each save path is queued just before its export call, since answers are consumed in order.
    d->answer(yearly);
    w.app.export_html_interactive();
    d->answer(dist);
    w.app.export_distribuzione_html();
    ASSERT_EQ(d->boxes.size(), 2u);
    EXPECT_EQ(d->boxes[0].title, "Export Completo");
    EXPECT_EQ(d->boxes[0].text, "File salvato: " + yearly);
    const QJsonObject y = page_figure(yearly);
    EXPECT_EQ(y["layout"].toObject()["title"].toObject()["text"].toString(), "Casistica Annuale (Prevalenti + Incidenti)");
    // The yearly page holds the prevalent and incident traces.
    EXPECT_EQ(y["data"].toArray().size(), 2);
    const QJsonObject p = page_figure(dist);
    EXPECT_EQ(p["data"].toArray()[0].toObject()["name"].toString(), "Sesso");
    EXPECT_EQ(p["data"].toArray()[1].toObject()["name"].toString(), "PDD Var");
}

TEST(CohortApp, MissingColumnsShowNDAndNoCharts) {
    ScopedDialogs d;
    CohortWindow w;
    const QString path = w.dir.filePath("solo_codici.xlsx");
    // Only code and hospital are present, so sex, dates and doses are all missing and the analysis
    // still finishes without a box.
    test::write_test_xlsx(path.toStdString(), {{"code", "hospital"}, {"1", "A"}, {"2", "B"}});
    w.app.start(path);
    ASSERT_TRUE(d->boxes.empty());
    const QStringList stats = w.app.key_statistics();
    EXPECT_TRUE(stats.contains("• Femmine (Nr_F): N/D"));
    EXPECT_TRUE(stats.contains("• Totale (Avg): N/D"));
    EXPECT_TRUE(stats.contains("• Dose Intensity: N/D"));
    // The last statistics line, the PDD variability block, reduces to "N/D".
    EXPECT_EQ(stats.last(), "N/D");
    EXPECT_TRUE(w.app.pies().isEmpty());
    EXPECT_EQ(w.app.yearly_text(), nullptr);
    EXPECT_EQ(w.app.yearly_chart(), nullptr);
    QStringList labels;
    for (auto* l : w.root.findChildren<QLabel*>()) labels << l->text();
    // Placeholder labels take the place of the yearly table and chart.
    EXPECT_TRUE(labels.contains("Non è stato possibile calcolare i casi annuali."));
    EXPECT_TRUE(labels.contains("Dati annuali non disponibili o insufficienti per il grafico."));
    w.app.export_html_interactive();
    ASSERT_EQ(d->boxes.size(), 1u);
    EXPECT_EQ(d->boxes[0].title, "Attenzione");
    // Without yearly data the export warns instead of asking for a path.
    EXPECT_EQ(d->boxes[0].text, "Nessun dato annuale da esportare.");
    w.screenshot("cohort_nd.png");
}

TEST(CohortApp, FailureShowsTheBoxAndClosesTheWindow) {
    ScopedDialogs d;
    CohortWindow w;
    const QString path = w.dir.filePath("testo.xlsx");
    test::write_test_xlsx(path.toStdString(),
                          {{"code", "dos", "pdd", "mg_del"}, {"1", "01/02/2022", "10", "280"}, {"2", "01/02/2022", "dieci", "280"}});
    w.root.show();
    w.app.start(path);
    ASSERT_EQ(d->boxes.size(), 1u);
    EXPECT_EQ(d->boxes[0].title, "Errore Analisi");
    EXPECT_EQ(d->boxes[0].text, "Si è verificato un errore critico durante l'analisi: "
                                "valore non numerico 'dieci' nella colonna 'pdd', riga 3 (code 2)");
    // The root was shown first, so this proves the failure path hides it again.
    EXPECT_FALSE(w.root.isVisible());
}

TEST(CohortApp, WithoutAPathAsksAndCancellingCloses) {
    ScopedDialogs d;
    CohortWindow w;
    // The next file prompt is answered with cancel. Passing nullopt makes start() prompt for a
    // file.
    d->cancel();
    w.app.start(std::nullopt);
    ASSERT_EQ(d->prompts.size(), 1u);
    EXPECT_EQ(d->prompts[0].title, "Seleziona il file Excel da analizzare");
    // The label field of the recorded prompt holds the file filter.
    EXPECT_EQ(d->prompts[0].label, "File Excel (*.xlsx);;Tutti i file (*.*)");
    EXPECT_FALSE(w.root.isVisible());
    // A cancelled start leaves the window hidden and stores no results.
    EXPECT_FALSE(w.app.latest_results());
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// The example universal file and 2,000 patients give a full mask; pictures on request.
TEST(CohortApp, ExampleFileAndTwoThousandPatients) {
    // Each source gets its own dialogs and window, so the boxes and state of one do not leak into
    // the other.
    for (const char* which : {"example", "2000"}) {
        SCOPED_TRACE(which);
        ScopedDialogs d;
        CohortWindow w;
        const QString path = std::string(which) == "example" ? QString(CORVANE_EXAMPLES) + "/universal_example.xlsx"
                                                              : test::sample_universal(w.dir.path(), 2000);
        w.app.start(path);
        ASSERT_TRUE(d->boxes.empty()) << d->boxes.front().text.toStdString();
        EXPECT_EQ(w.app.pies().size(), 2);
        ASSERT_NE(w.app.yearly_chart(), nullptr);
        w.screenshot(("cohort_" + std::string(which) + "_general.png").c_str());
        w.app.tabs()->setCurrentIndex(1);
        w.screenshot(("cohort_" + std::string(which) + "_yearly.png").c_str());
    }
}

}  // namespace
}  // namespace corvane
