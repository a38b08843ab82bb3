// The Kaplan–Meier tab of the TTD results: the figure (curves, band, censor ticks with counts,
// median lines, the at-risk table on the curves' own axis), the "Gruppi" choice with the
// log-rank p, and the two exports. CORVANE_SCREENSHOT_DIR=<folder> keeps pictures of it empty,
// loaded and with three groups.
#include "analyses/ui/km_panel.h"

#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTabWidget>
#include <QTemporaryDir>

#include <random>

#include "analyses/km_analysis.h"
#include "analyses/ui/ttd_results_window.h"
#include "common/theme.h"
#include "data/dates.h"
#include "data/xlsx_reader.h"
#include "support/make_table.h"
#include "support/scripted_dialogs.h"

namespace corvane {
namespace {

using test::Date;
using test::ScopedDialogs;
using test::V;

// 90 patients in three hospitals of very different sizes (one with the hospital left empty),
// monthly dispensings from 2021, and four patients who stop on the same day: several
// censorings at one time for the ones still running at the closing date.
std::shared_ptr<const Enrollment> cohort() {
    std::mt19937 rng(25);
    std::vector<std::vector<V>> rows;
    for (int p = 0; p < 90; ++p) {
        const char* hospital = p < 55 ? "Nord" : (p < 80 ? "Sud" : "");
        const int start = int(rng() % 24), n = 1 + int(rng() % (p < 55 ? 30 : 14));
        for (int k = 0; k < n; ++k) {
            const int m = start + k;
            rows.push_back({1000 + p, Date{2021 + m / 12, unsigned(m % 12 + 1), 10}, hospital});
        }
    }
    for (int p = 0; p < 4; ++p)  // four patients with the same dates, still running at the closing
        for (int m = 30; m < 42; ++m) rows.push_back({2000 + p, Date{2021 + m / 12, unsigned(m % 12 + 1), 3}, "Sud"});
    return std::make_shared<const Enrollment>(build_enrollment(test::make_table({"code", "dos", "hospital"}, rows)));
}

struct Results {
    std::shared_ptr<const Enrollment> enrollment = cohort();
    std::shared_ptr<const TtdResult> result;
    QTemporaryDir dir;
    QWidget root;
    TtdResultsWindow* window = nullptr;
    explicit Results(bool empty = false) {
        if (std::getenv("CORVANE_SCREENSHOT_DIR")) apply_dark_theme(*qApp);
        TtdResult r = compute_ttd(*enrollment, TtdInputs{0, make_datetime(2023, 12, 31), 28});
        if (empty) r.df_calc.clear();
        result = std::make_shared<const TtdResult>(std::move(r));
        window = new TtdResultsWindow(&root, enrollment, result, 0);
        window->resize(1100, 860);
        window->tabs()->setCurrentIndex(1);
        window->show();
        QApplication::processEvents();
    }
    KmPanel* km() const { return window->km_panel(); }
    QCustomPlot* plot() const { return km()->chart()->plot(); }
    QStringList legend() const {
        QStringList out;
        for (int i = 0; i < plot()->legend->itemCount(); ++i)
            if (auto* item = qobject_cast<QCPPlottableLegendItem*>(plot()->legend->item(i))) out << item->plottable()->name();
        return out;
    }
    QStringList texts_in(QCPAxisRect* rect) const {
        QStringList out;
        for (int i = 0; i < plot()->itemCount(); ++i)
            if (auto* t = qobject_cast<QCPItemText*>(plot()->item(i)); t && t->clipAxisRect() == rect) out << t->text();
        return out;
    }
    void screenshot(const char* name) const {
        if (const char* folder = std::getenv("CORVANE_SCREENSHOT_DIR")) {
            QApplication::processEvents();
            window->grab().save(QString(folder) + "/" + name);
        }
    }
};

TEST(KmPanel, OneCurveWithBandCensorCountsMedianAndAlignedTable) {
    ScopedDialogs d;
    Results w;
    ASSERT_EQ(w.window->tabs()->count(), 2);
    EXPECT_EQ(w.window->tabs()->tabText(0), "Percentuali ai mesi");
    EXPECT_EQ(w.window->tabs()->tabText(1), "Kaplan–Meier");
    EXPECT_EQ(w.km()->groups_box()->itemText(0), "nessuno");
    EXPECT_EQ(w.km()->groups_box()->findText("hospital"), 1);  // code and dos are no groups
    EXPECT_EQ(w.km()->groups_box()->count(), 2);
    const KmAnalysis& a = w.km()->analysis();
    ASSERT_EQ(a.groups.size(), 1u);
    EXPECT_EQ(a.groups[0].name, "Tutti");
    EXPECT_EQ(a.groups[0].n, 94);
    EXPECT_EQ(a.conf_type, KmConfType::LogLog);
    EXPECT_EQ(w.legend(), QStringList{"Tutti (n=94)"});
    EXPECT_FALSE(a.logrank);

    // Four patients censored at one time: a count beside the tick.
    long most = 0;
    for (const auto& s : a.groups[0].steps) most = std::max(most, s.n_censor);
    EXPECT_GE(most, 4);
    EXPECT_TRUE(w.texts_in(w.km()->chart()->curve_rect()).contains(QString::number(most)));
    // A dashed line at the median.
    ASSERT_TRUE(a.groups[0].median.time);
    int dashed = 0;
    for (int i = 0; i < w.plot()->itemCount(); ++i)
        if (auto* l = qobject_cast<QCPItemLine*>(w.plot()->item(i)); l && l->pen().style() == Qt::DashLine) ++dashed;
    EXPECT_EQ(dashed, 2);  // the drop at the median and the level of 50 %

    // The at-risk table: one axis model with the curves (the same ticker and range, also after
    // a pan), numbers at the ticks, the first one the whole group.
    KmChart* c = w.km()->chart();
    QCPAxis* table_x = c->table_rect()->axis(QCPAxis::atBottom);
    EXPECT_EQ(table_x->ticker().data(), w.plot()->xAxis->ticker().data());
    w.plot()->xAxis->setRange(5, 30);
    EXPECT_EQ(table_x->range(), w.plot()->xAxis->range());
    EXPECT_EQ(table_x->coordToPixel(12), w.plot()->xAxis->coordToPixel(12));
    EXPECT_EQ(c->axis().ticks.front(), 0);
    EXPECT_EQ(c->risk_table().n_risk[0].front(), 94);
    EXPECT_EQ(w.texts_in(c->table_rect()).size(), int(c->axis().ticks.size()));
    EXPECT_TRUE(w.km()->medians_label()->text().contains("Pazienti senza durata, esclusi: 0"));
    w.km()->refresh();
    w.screenshot("km_loaded.png");
}

TEST(KmPanel, GroupsGiveOneCurveEachAndTheLogRankP) {
    ScopedDialogs d;
    Results w;
    w.km()->groups_box()->setCurrentText("hospital");
    const KmAnalysis& a = w.km()->analysis();
    ASSERT_EQ(a.groups.size(), 3u);
    EXPECT_EQ(a.groups[0].name, "(vuoto)");
    EXPECT_EQ(a.groups[1].name, "Nord");
    EXPECT_EQ(a.groups[2].name, "Sud");
    ASSERT_TRUE(a.logrank);
    EXPECT_EQ(a.logrank->df, 2);
    const QStringList legend = w.legend();
    ASSERT_EQ(legend.size(), 4);
    EXPECT_EQ(legend[1], "Nord (n=55)");
    EXPECT_TRUE(legend[3].startsWith("Log-rank p")) << legend[3].toStdString();
    EXPECT_EQ(w.km()->chart()->risk_table().groups.size(), 3u);
    w.km()->conf_box()->setCurrentText("plain");
    EXPECT_EQ(w.km()->analysis().conf_type, KmConfType::Plain);
    w.screenshot("km_three_groups.png");
}

TEST(KmPanel, EmptyRunDrawsANote) {
    ScopedDialogs d;
    Results w(true);
    EXPECT_EQ(w.km()->analysis().groups.at(0).n, 0);
    EXPECT_TRUE(w.texts_in(w.km()->chart()->curve_rect()).contains("Nessun paziente con una durata: curva non disponibile"));
    EXPECT_TRUE(d->boxes.empty());
    w.screenshot("km_empty.png");
}

TEST(KmPanel, ExportsTheFigureThreeWaysAndTheDrawnTable) {
    ScopedDialogs d;
    Results w;
    w.km()->groups_box()->setCurrentText("hospital");
    d->cancel();
    w.km()->export_figure();
    EXPECT_TRUE(d->boxes.empty());

    d->answer(w.dir.filePath("km figura.pdf"));  // any of the three extensions names all three
    w.km()->export_figure();
    ASSERT_EQ(d->boxes.size(), 1u);
    EXPECT_EQ(d->boxes[0].title, "Export Completo");
    const QImage png(w.dir.filePath("km figura.png"));
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.width(), 3000);
    EXPECT_NEAR(png.dotsPerMeterX(), 300 / 0.0254, 1);
    QFile svg(w.dir.filePath("km figura.svg")), pdf(w.dir.filePath("km figura.pdf"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(svg.readAll().contains("<svg"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));

    const QString xlsx = w.dir.filePath("km.xlsx");
    d->answer(xlsx);
    w.km()->export_table();
    ASSERT_EQ(d->boxes.size(), 2u);
    EXPECT_EQ(d->boxes[1].title, "Export Completo");
    ReadOptions sheet;
    sheet.sheet = SheetByName{"A rischio"};
    const Table risk = read_xlsx(xlsx.toStdString(), sheet);
    const KmRiskTable& drawn = w.km()->chart()->risk_table();
    ASSERT_EQ(risk.row_count(), drawn.groups.size());
    ASSERT_EQ(risk.column_count(), drawn.times.size() + 1);
    for (std::size_t g = 0; g < drawn.groups.size(); ++g)
        for (std::size_t i = 0; i < drawn.times.size(); ++i)
            EXPECT_EQ(risk.at(g, i + 1).as_number(), double(drawn.n_risk[g][i]));
    ReadOptions steps;
    steps.sheet = SheetByName{"Stime"};
    std::size_t total = 0;
    for (const auto& g : w.km()->analysis().groups) total += g.steps.size();
    EXPECT_EQ(read_xlsx(xlsx.toStdString(), steps).row_count(), total);

    // A folder that does not exist: the error boxes, nothing left behind.
    d->answer(w.dir.filePath("manca/km.png"));
    w.km()->export_figure();
    ASSERT_EQ(d->boxes.size(), 3u);
    EXPECT_EQ(d->boxes[2].title, "Errore Export");
    d->answer(w.dir.filePath("manca/km.xlsx"));
    w.km()->export_table();
    ASSERT_EQ(d->boxes.size(), 4u);
    EXPECT_EQ(d->boxes[3].title, "Errore Salvataggio");
}

}  // namespace
}  // namespace corvane
