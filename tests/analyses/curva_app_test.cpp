// The enrollment-curve window: load, threshold, search, HTML export and the TTD run, with
// scripted dialogs. CORVANE_SCREENSHOT_DIR=<folder> saves the chart and the results window as PNG.
#include "analyses/ui/curva_app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include "analyses/enrollment_figure.h"
#include "analyses/sample_universal.h"
#include "analyses/ui/ttd_results_window.h"
#include "common/html_page.h"
#include "common/spread_palette.h"
#include "common/theme.h"
#include "data/dates.h"
#include "data/xlsx_reader.h"
#include "support/scripted_dialogs.h"
#include "support/odd_paths.h"

namespace corvane {
namespace {

using test::ScopedDialogs;

// Per-test fixture that copies the fixture workbook into an odd-named temporary folder, so each
// test loads its own copy. It also builds a CurvaApp under a root widget. Members are built in
// declaration order and destroyed in reverse, so the folder exists before the workbook path is
// taken from it. The root is built before the app that receives it as parent and is destroyed
// after it.
struct CurvaWindow {
    QTemporaryDir dir{corvane::test::odd_temp_template()};
    QString workbook;
    QWidget root;
    CurvaApp app{&root};
    CurvaWindow() {
        if (std::getenv("CORVANE_SCREENSHOT_DIR")) apply_dark_theme(*qApp);  // as the suite shows it
        workbook = dir.filePath("universale.xlsx");
        // The fixture workbook itself is never opened by the app; only this copy is loaded, so a
        // test that changes the file cannot affect another.
        QFile::copy(QString(CORVANE_FIXTURES) + "/workbooks/universal_lo_filled.xlsx", workbook);
        root.resize(1240, 860);
        // Showing the root and pumping events gives the chart its real geometry before any test
        // turns axis coordinates into pixels for hover checks.
        root.show();
        QApplication::processEvents();
    }
    QStringList tick_labels() const {
        // The result is empty either when the x axis has no CategoryTicker or when it has no
        // labels yet. The threshold test relies on this before any file is loaded.
        auto* t = dynamic_cast<chart::CategoryTicker*>(app.chart()->x_axis()->ticker().data());
        return t ? t->labels() : QStringList();
    }
    QStringList item_texts() const {
        // Collects the text of every QCPItemText on the plot, such as the threshold annotation, in
        // item order.
        QStringList out;
        QCustomPlot* p = app.chart()->plot();
        for (int i = 0; i < p->itemCount(); ++i)
            if (auto* t = qobject_cast<QCPItemText*>(p->item(i))) out << t->text();
        return out;
    }
    QStringList legend_names() const {
        // Plottables without a name are skipped, so the list holds only named traces in drawing
        // order. Tests compare it with an exact list or look for the xKM entry.
        QStringList out;
        QCustomPlot* p = app.chart()->plot();
        for (int i = 0; i < p->plottableCount(); ++i)
            if (!p->plottable(i)->name().isEmpty()) out << p->plottable(i)->name();
        return out;
    }
    void screenshot(QWidget* w, const char* name) const {
        // Does nothing unless the variable is set. Events are pumped first so any pending repaint
        // is in the grabbed image.
        if (const char* folder = std::getenv("CORVANE_SCREENSHOT_DIR")) {
            QApplication::processEvents();
            w->grab().save(QString(folder) + "/" + name);
        }
    }
};

// Covers the empty window, a good load, hover text, a load that fails and a cancelled open dialog,
// all on one window so later steps can check that earlier data survives.
TEST(CurvaApp, LoadDrawsOnePatientPerTickAndKeepsDataOnError) {
    ScopedDialogs d;
    CurvaWindow w;
    EXPECT_EQ(w.app.status_label()->text(), "Carica un file per iniziare");
    EXPECT_EQ(w.app.projection_text()->text(), "Max DOS + Soglia: N/D");

    w.app.load_file_from_path(w.workbook);
    // If a box did appear, its first text is printed to explain the failure.
    ASSERT_TRUE(d->boxes.empty()) << d->boxes.front().text.toStdString();
    const Enrollment* e = w.app.enrollment();
    ASSERT_NE(e, nullptr);
    QStringList codes;
    for (const auto& p : e->patients) codes << QString::fromStdString(p.code_text);
    EXPECT_EQ(w.tick_labels(), codes);
    EXPECT_EQ(codes.size(), 9);
    EXPECT_EQ(w.app.status_label()->text(), "File caricato:\nuniversale.xlsx");
    // With no threshold set yet, the projection and the annotation both use 28 days.
    EXPECT_EQ(w.app.projection_text()->text().toStdString(), projection_label(*e, 28));
    EXPECT_TRUE(w.item_texts().contains("Soglia applicata: 28 gg"));
    EXPECT_EQ(w.legend_names(), (QStringList{"Curva arruolamento", "Delta dmax-dmin"}));
    EXPECT_EQ(w.app.chart()->y2_axis()->label(), "dmaxT - dminT (giorni)");
    // The left axis starts five days before e->min_dos, traced through add_days with -5.
    EXPECT_EQ(w.app.chart()->y_axis()->range().lower, double(add_days(e->min_dos, -5)));

    // Hovering the middle of a patient's first interval names it with ISO dates.
    std::size_t i = 0;
    while (i < e->patients.size() && e->patients[i].segments.empty()) ++i;
    // The hover check needs at least one patient with an interval; the loop above stops at the
    // first such index.
    ASSERT_LT(i, e->patients.size());
    const Segment& s = e->patients[i].segments.front();
    chart::ChartView* c = w.app.chart();
    // The x pixel is patient i's category, and the y pixel is the midpoint of the first interval.
    // For example, start 100 and end 130 give 115, which lies inside the bar.
    const QPointF at(c->x_axis()->coordToPixel(double(i)), c->y_axis()->coordToPixel((double(s.start) + double(s.end)) / 2));
    EXPECT_EQ(c->hover_text_at(at), QStringLiteral("Code: %1\nStart: %2\nEnd: %3")
                                        .arg(QString::fromStdString(e->patients[i].code_text),
                                             QString::fromStdString(format_iso_date(s.start)),
                                             QString::fromStdString(format_iso_date(s.end))));
    w.screenshot(&w.root, "curva_loaded.png");

    // A file that cannot be read: the box, and the chart as it was.
    const QString broken = w.dir.filePath("rotto.xlsx");
    // Plain text under an .xlsx name makes the reader fail on content, not on a missing file.
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a workbook");
    f.close();
    w.app.load_file_from_path(broken);
    ASSERT_EQ(d->boxes.size(), 1u);
    EXPECT_EQ(d->boxes[0].kind, BoxKind::Error);
    EXPECT_EQ(d->boxes[0].title, "Errore");
    EXPECT_TRUE(d->boxes[0].text.startsWith("Errore lettura file: ")) << d->boxes[0].text.toStdString();
    // The same Enrollment pointer shows that a failed load neither replaces nor drops the loaded
    // data.
    EXPECT_EQ(w.app.enrollment(), e);
    EXPECT_EQ(w.tick_labels(), codes);
    EXPECT_EQ(w.app.status_label()->text(), "File caricato:\nuniversale.xlsx");

    // The load button goes through the open dialog; cancelling changes nothing.
    d->cancel();
    // The scripted cancel is queued before load_file, so the open-file prompt returns nothing.
    w.app.load_file();
    // The prompt is recorded even when cancelled, so its kind, title and filter can still be
    // checked.
    ASSERT_EQ(d->prompts.back().kind, "open_file");
    EXPECT_EQ(d->prompts.back().title, "Seleziona file Excel");
    EXPECT_EQ(d->prompts.back().label, "Excel files (*.xlsx *.xls)");
    EXPECT_EQ(w.app.enrollment(), e);
}

// Compares the chart built during load with one drawn again in place from the same enrollment and
// threshold. The pixels and the number of hover shapes must match.
TEST(CurvaApp, TheChartWorkedOutOnTheLoadsWorkerLooksAsOneDrawnInPlace) {
    ScopedDialogs d;
    CurvaWindow w;
    w.app.load_file_from_path(w.workbook);
    const Enrollment* e = w.app.enrollment();
    ASSERT_NE(e, nullptr);
    chart::ChartView* c = w.app.chart();
    QApplication::processEvents();
    const QImage from_worker = c->plot()->grab().toImage();
    const std::size_t hover_shapes = c->hover().size();
    std::size_t intervals = 0;
    for (const Patient& p : e->patients)
        if (p.dmin) intervals += p.segments.size();
    // Only patients with a dmin add hover shapes, one per interval. Patients without one add none.
    EXPECT_EQ(hover_shapes, intervals);

    // Drawn again with the app's current threshold and the last argument empty, then compared
    // after events are pumped.
    draw_enrollment(*c, e, w.app.threshold(), std::nullopt);
    QApplication::processEvents();
    // QImage equality compares every pixel, so any difference in drawing order, colour or range
    // fails here.
    EXPECT_EQ(from_worker, c->plot()->grab().toImage());
    EXPECT_EQ(c->hover().size(), hover_shapes);
}

TEST(CurvaApp, ThresholdPromptRedrawsTheMarks) {
    ScopedDialogs d;
    CurvaWindow w;
    // Without data the threshold changes and nothing is drawn.
    d->answer(40LL);
    // With no data, set_threshold still updates the value and label, and the chart gets no
    // categories.
    w.app.set_threshold();
    EXPECT_EQ(w.app.threshold_label()->text(), "Soglia X: 40 gg");
    EXPECT_EQ(w.tick_labels(), QStringList());

    w.app.load_file_from_path(w.workbook);
    const Enrollment& e = *w.app.enrollment();
    // The smallest value, the default and a very large one each redraw the marks, annotation and
    // projection from the same enrollment.
    for (long long x : {1LL, 28LL, 10000LL}) {
        d->answer(x);
        w.app.set_threshold();
        EXPECT_EQ(w.app.threshold(), x);
        EXPECT_EQ(w.app.threshold_label()->text(), QStringLiteral("Soglia X: %1 gg").arg(x));
        EXPECT_TRUE(w.item_texts().contains(QStringLiteral("Soglia applicata: %1 gg").arg(x)));
        // an "X" and a "+n" per interval beyond the threshold
        EXPECT_EQ(w.app.chart()->text_marks()->size(), 2 * interruptions(e, int(x)).size()) << x;
        // The projection label is recomputed for each threshold, not kept from the load.
        EXPECT_EQ(w.app.projection_text()->text().toStdString(), projection_label(e, int(x)));
    }
    EXPECT_EQ(d->prompts.back().title, "Imposta soglia");
    EXPECT_EQ(d->prompts.back().label, "Inserisci valore limite per X (giorni):");
    // A cancelled prompt keeps the last value, 10000, and shows no box.
    d->cancel();
    w.app.set_threshold();
    EXPECT_EQ(w.app.threshold(), 10000);
    EXPECT_TRUE(d->boxes.empty());
}

// Covers search before load, a padded upper-case hit, a miss, a blank entry, and whether a search
// redraws at full or zoomed view.
TEST(CurvaApp, SearchHighlightsOrReports) {
    ScopedDialogs d;
    CurvaWindow w;
    w.app.search_entry()->setText("101");
    w.app.search_code();  // nothing loaded: nothing happens
    EXPECT_TRUE(d->boxes.empty());

    w.app.load_file_from_path(w.workbook);
    const Enrollment& e = *w.app.enrollment();
    const std::size_t last = e.patients.size() - 1;
    // Padding and upper case still find the last patient. Input is trimmed and lowered before
    // matching, as the lower-case 'zzz9' in the not-found message below shows.
    w.app.search_entry()->setText("  " + QString::fromStdString(e.patients[last].code_text).toUpper() + " ");
    w.app.search_code();
    // value_or(99) turns an empty optional into a clear mismatch instead of a crash.
    EXPECT_EQ(w.app.highlight_idx().value_or(99), last);
    EXPECT_EQ(w.app.chart()->highlight().value_or(-1), int(last));
    EXPECT_EQ(w.app.chart()->highlight_overlay()->label().toStdString(), e.patients[last].code_text);
    // After a hit the whole entry text is selected.
    EXPECT_EQ(w.app.search_entry()->selectedText(), w.app.search_entry()->text());

    w.app.search_entry()->setText("  ZZZ9 ");
    w.app.search_code();
    // A miss gives one Information box and clears both the app's and the chart's highlight.
    ASSERT_EQ(d->boxes.size(), 1u);
    EXPECT_EQ(d->boxes[0].kind, BoxKind::Information);
    EXPECT_EQ(d->boxes[0].title, "Ricerca");
    EXPECT_EQ(d->boxes[0].text, "Codice 'zzz9' non trovato.");
    EXPECT_FALSE(w.app.highlight_idx());
    EXPECT_FALSE(w.app.chart()->highlight());

    w.app.search_entry()->setText(QString::fromStdString(e.patients[0].code_text));
    w.app.search_code();
    EXPECT_EQ(w.app.highlight_idx().value_or(99), 0u);
    // A blank entry clears the highlight without a box, so the count stays at one.
    w.app.search_entry()->setText("   ");
    w.app.search_code();
    EXPECT_FALSE(w.app.highlight_idx());
    EXPECT_EQ(d->boxes.size(), 1u);

    // At the full view a search only moves the highlight: the same picture as drawing again.
    chart::ChartView* c = w.app.chart();
    // The first plottable's pointer is kept. If the same pointer remains after a search, the chart
    // was not rebuilt.
    QCPAbstractPlottable* drawn = c->plot()->plottable(0);
    w.app.search_entry()->setText(QString::fromStdString(e.patients[2].code_text));
    w.app.search_code();
    EXPECT_EQ(c->plot()->plottable(0), drawn);
    EXPECT_EQ(c->highlight().value_or(-1), 2);
    const QImage moved = c->plot()->grab().toImage();
    // Drawing again with the highlight on patient 2 must give the same pixels as only moving it.
    w.app.draw_plot();
    EXPECT_EQ(c->plot()->grab().toImage(), moved);

    // Zoomed in, a search draws again, back at the full view, as it always did.
    const QCPRange full = c->x_axis()->range();
    // Zooming to categories 1..3 and recording the view leaves a history entry that the search
    // should then discard.
    c->x_axis()->setRange(1, 3);
    c->nav_bar()->record_view();
    drawn = c->plot()->plottable(0);
    w.app.search_entry()->setText(QString::fromStdString(e.patients[1].code_text));
    w.app.search_code();
    // A new first plottable means the chart was rebuilt; the full range returns and back
    // navigation is no longer possible.
    EXPECT_NE(c->plot()->plottable(0), drawn);
    EXPECT_EQ(c->x_axis()->range(), full);
    EXPECT_FALSE(c->nav_bar()->can_back());
    EXPECT_EQ(c->highlight().value_or(-1), 1);

    // A new load clears the highlight.
    w.app.search_entry()->setText(QString::fromStdString(e.patients[0].code_text));
    w.app.search_code();
    // Reloading the same workbook still resets the highlight.
    w.app.load_file_from_path(w.workbook);
    EXPECT_FALSE(w.app.highlight_idx());
    EXPECT_FALSE(w.app.chart()->highlight());
}

TEST(CurvaApp, HtmlExportWritesTheTracesInline) {
    // The export embeds plotly.js, so the test is skipped when the script is not built in.
    if (!HTML_CHARTS_AVAILABLE) GTEST_SKIP() << "plotly.js not embedded in this build";
    ScopedDialogs d;
    CurvaWindow w;
    // With nothing loaded the export stops at a warning, before any file dialog.
    w.app.export_html_interactive();
    ASSERT_EQ(d->boxes.size(), 1u);
    EXPECT_EQ(d->boxes[0].title, "Attenzione");
    EXPECT_EQ(d->boxes[0].text, "Nessun dato da esportare.");

    w.app.load_file_from_path(w.workbook);
    // A cancelled save dialog adds no box, and the prompt offers the HTML filter.
    d->cancel();
    w.app.export_html_interactive();
    EXPECT_EQ(d->boxes.size(), 1u);
    EXPECT_EQ(d->prompts.back().label, "HTML files (*.html)");

    const QString path = w.dir.filePath("curva.html");
    d->answer(path);
    w.app.export_html_interactive();
    ASSERT_EQ(d->boxes.size(), 2u);
    EXPECT_EQ(d->boxes[1].title, "Export Completo");
    EXPECT_EQ(d->boxes[1].text, "File salvato correttamente:\n" + path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray page = f.readAll();
    // The page is larger than the script and contains its first 200 bytes, or all of it if
    // shorter. With no external script tag, the page needs no network.
    EXPECT_GT(page.size(), qsizetype(plotly_script().size()));
    EXPECT_TRUE(page.contains(QByteArray(plotly_script().data(), qsizetype(std::min<std::size_t>(200, plotly_script().size())))));
    EXPECT_FALSE(page.contains("<script src="));
    for (const char* text : {"Curva Arruolamento Interattiva", "Ultima Somministrazione", "Delta Giorni", "Pazienti"})
        EXPECT_TRUE(page.contains(text)) << text;

    // The page's figure: every lead-in in one trace, one bar trace per palette colour, the three
    // named traces, then the interruption marks; every interval is a bar of its own colour with
    // its own hover row, on its patient's category.
    const Enrollment& e = *w.app.enrollment();
    const QString text = QString::fromUtf8(page);
    const QString begin = "<script type=\"application/json\" id=\"corvane-figure\">";
    // The figure JSON sits between the marker script tag and the next closing script tag. It is
    // cut out and parsed as one object.
    const qsizetype from = text.indexOf(begin) + begin.size();
    const QJsonObject figure =
        QJsonDocument::fromJson(text.mid(from, text.indexOf("</script>", from) - from).toUtf8()).object();
    const QJsonArray traces = figure["data"].toArray();
    // One string per interval: colour, category index, start date, length, code and days.
    // Multisets let two identical intervals both count.
    std::multiset<QString> expected, found;
    std::set<int> colours;
    std::size_t leads = 0;
    for (std::size_t i = 0; i < e.patients.size(); ++i) {
        const Patient& p = e.patients[i];
        leads += p.dmin ? 1 : 0;
        const auto n = static_cast<long long>(p.segments.size());
        for (long long j = 0; j < n; ++j) {
            const Segment& s = p.segments[std::size_t(j)];
            // The distinct colour indexes decide how many bar traces the page must have.
            colours.insert(spread_index(j, n));
            expected.insert(QStringLiteral("%1 %2 %3 %4 %5 %6 gg").arg(QString::fromStdString(spread_hex(j, n)))
                                .arg(i)
                                .arg(html::date_value(s.start))
                                .arg(double(s.end - s.start), 0, 'f', 0)
                                .arg(QString::fromStdString(p.code_text))
                                .arg(s.days));
        }
    }
    const QJsonArray categories = figure["layout"].toObject()["xaxis"].toObject()["categoryarray"].toArray();
    ASSERT_EQ(std::size_t(categories.size()), e.patients.size());
    const std::size_t marks = interruptions(e, 28).size();
    // One lead-in trace, one per colour, three named traces, and a marks trace only if the
    // threshold of 28 gives interruptions. For example, 4 colours with marks give 9 traces.
    ASSERT_EQ(std::size_t(traces.size()), 1 + colours.size() + 3 + (marks ? 1 : 0));
    const QJsonObject lead = traces[0].toObject();
    EXPECT_EQ(lead["type"].toString(), "scatter");
    EXPECT_EQ(lead["hoverinfo"].toString(), "skip");
    // Each lead-in adds two points and lead-ins are joined by null separators, so 2 lead-ins give
    // 5 x values with the null at index 2.
    EXPECT_EQ(lead["x"].toArray().size(), qsizetype(3 * leads - 1));  // two ends and a null per lead-in
    EXPECT_TRUE(lead["y"].toArray()[2].isNull());
    std::set<QString> trace_colours;
    for (qsizetype t = 1; t <= qsizetype(colours.size()); ++t) {
        const QJsonObject bar = traces[t].toObject();
        ASSERT_EQ(bar["type"].toString(), "bar");
        // Every bar trace shares one hover template and a width of 0.6, and stays out of the
        // legend.
        EXPECT_EQ(bar["hovertemplate"].toString(), QString::fromUtf8(kEnrollmentBarHover));
        EXPECT_EQ(bar["width"].toDouble(), 0.6);
        EXPECT_FALSE(bar["showlegend"].toBool());
        const QString colour = bar["marker"].toObject()["color"].toString();
        // A failed insert means two traces use the same colour, which would break the
        // one-trace-per-colour rule.
        EXPECT_TRUE(trace_colours.insert(colour).second) << "two traces of " << colour.toStdString();
        const QJsonArray x = bar["x"].toArray(), y = bar["y"].toArray(), base = bar["base"].toArray(),
                         rows = bar["customdata"].toArray();
        // x, y, base and customdata run in parallel, so a bar's fields share one index.
        ASSERT_EQ(y.size(), x.size());
        ASSERT_EQ(base.size(), x.size());
        ASSERT_EQ(rows.size(), x.size());
        for (qsizetype k = 0; k < x.size(); ++k) {
            const QJsonArray row = rows[k].toArray();
            // The category index is recovered by finding the bar's x in categoryarray. base is the
            // start date, y the length, and the hover row's first and fourth entries give code and
            // days.
            found.insert(QStringLiteral("%1 %2 %3 %4 %5 %6").arg(colour).arg(categories.toVariantList().indexOf(x[k].toVariant())).arg(base[k].toString())
                             .arg(y[k].toDouble(), 0, 'f', 0).arg(row[0].toString()).arg(row[3].toString()));
        }
    }
    // Equal multisets mean every interval appears exactly once, in its own colour and on its own
    // patient.
    EXPECT_EQ(found, expected);
    EXPECT_EQ(figure["layout"].toObject()["barmode"].toString(), "overlay");
    // The figure is built directly with threshold 28 to read layout fields through its own
    // getters.
    const html::Figure fig = enrollment_figure(e, 28);
    // named is the index just past the three named traces, skipping the marks trace when there is
    // one.
    const qsizetype named = traces.size() - (marks ? 1 : 0);
    EXPECT_EQ(traces[named - 3].toObject()["name"].toString(), "Curva Arruolamento");
    EXPECT_EQ(traces[named - 2].toObject()["name"].toString(), "Ultima Somministrazione");
    const QJsonObject delta = traces[named - 1].toObject();
    EXPECT_EQ(delta["name"].toString(), "Delta Giorni");
    EXPECT_EQ(delta["yaxis"].toString(), "y2");
    EXPECT_EQ(fig.get("yaxis.type").toString(), "date");
    EXPECT_EQ(fig.get("yaxis2.overlaying").toString(), "y");
    EXPECT_EQ(fig.get("height").toInt(), 800);
    EXPECT_TRUE(fig.layout()["annotations"].toArray().isEmpty());
    if (marks) {
        // The marks trace carries one x value per interruption.
        EXPECT_EQ(std::size_t(traces[traces.size() - 1].toObject()["x"].toArray().size()), marks);
    }
}

// At scale: 2,500 patients drawn, hovered and highlighted; full view, highlight and a zoom are
// saved for a look when CORVANE_SCREENSHOT_DIR is set.
TEST(CurvaApp, TwoThousandFivehundredPatientsHoverAndHighlight) {
    // sample_universal writes a generated workbook of 2500 patients into the temporary folder,
    // which the app then loads like any file.
    ScopedDialogs d;
    CurvaWindow w;
    w.app.load_file_from_path(test::sample_universal(w.dir.path(), 2500));
    ASSERT_TRUE(d->boxes.empty()) << d->boxes.front().text.toStdString();
    const Enrollment& e = *w.app.enrollment();
    ASSERT_EQ(e.patients.size(), 2500u);
    chart::ChartView* c = w.app.chart();
    w.screenshot(&w.root, "curva_2500.png");

    const std::size_t hl = 1234;
    w.app.search_entry()->setText(QString::fromStdString(e.patients[hl].code_text));
    w.app.search_code();
    EXPECT_EQ(c->highlight().value_or(-1), int(hl));
    w.screenshot(&w.root, "curva_2500_highlight.png");

    // Zoomed in around the highlighted patient: its longest interval answers hover.
    c->x_axis()->setRange(double(hl) - 20, double(hl) + 20);
    // The plot is redrawn for the new range before a pixel is computed from it.
    c->replot();
    const Patient& p = e.patients[hl];
    ASSERT_FALSE(p.segments.empty());
    // The interval with the most days is the largest hover target; on ties max_element keeps the
    // first.
    const Segment& s = *std::max_element(p.segments.begin(), p.segments.end(),
                                         [](const Segment& a, const Segment& b) { return a.days < b.days; });
    const QPointF at(c->x_axis()->coordToPixel(double(hl)), c->y_axis()->coordToPixel((double(s.start) + double(s.end)) / 2));
    // segment_hover_text gives the expected text for that patient and interval.
    EXPECT_EQ(c->hover_text_at(at), segment_hover_text(p, s));
    w.screenshot(&w.root, "curva_2500_zoom.png");
}

TEST(CurvaApp, TtdRunOpensResultsAndExportsTheSheet) {
    ScopedDialogs d;
    CurvaWindow w;
    // With no data the run stops at a warning before any prompt.
    w.app.prepara_per_TTD();
    ASSERT_EQ(d->boxes.size(), 1u);
    EXPECT_EQ(d->boxes[0].title, "Attenzione");
    EXPECT_EQ(d->boxes[0].text, "Carica prima un file ed elabora i dati.");

    w.app.load_file_from_path(w.workbook);
    // A date that is no date.
    d->answer(0LL);
    // Answers are used in prompt order: gap, closing date, cycle length. A 31 February is rejected
    // as an invalid date, and no results window opens.
    d->answer(QString("31-02-2024"));
    d->answer(28.0);
    w.app.prepara_per_TTD();
    ASSERT_EQ(d->boxes.size(), 2u);
    EXPECT_EQ(d->boxes[1].title, "Errore Data");
    EXPECT_EQ(d->boxes[1].text, "Formato data non valido.");
    EXPECT_EQ(w.app.last_results_window(), nullptr);
    // A closing date before every dispensing: a warning, and nothing computed.
    d->answer(0LL);
    // A 1990 closing date precedes every dispensing, so only a warning appears. Removing it keeps
    // the later box counts starting from two.
    d->answer(QString("01-01-1990"));
    d->answer(28.0);
    w.app.prepara_per_TTD();
    ASSERT_EQ(d->boxes.size(), 3u);
    EXPECT_EQ(d->boxes[2].kind, BoxKind::Warning);
    EXPECT_EQ(d->boxes[2].text, "La data di chiusura precede tutte le erogazioni");
    EXPECT_EQ(w.app.last_results_window(), nullptr);
    d->boxes.pop_back();
    // Cancelling the date prompt ends the run quietly.
    d->answer(0LL);
    // Cancelling at the date prompt consumes both answers; none is left pending and no box is
    // added.
    d->cancel();
    w.app.prepara_per_TTD();
    EXPECT_EQ(d->boxes.size(), 2u);
    EXPECT_EQ(d->pending(), 0u);

    d->answer(30LL);
    d->answer(QString("31-12-2024"));
    d->answer(28.0);
    w.app.prepara_per_TTD();
    ASSERT_EQ(d->boxes.size(), 2u);
    std::vector<std::string> asked;
    // The last three prompts record kind and title, proving the order integer, date, decimal.
    for (auto it = d->prompts.end() - 3; it != d->prompts.end(); ++it) asked.push_back(it->kind + "|" + it->title.toStdString());
    EXPECT_EQ(asked, (std::vector<std::string>{"integer|Gap TTD", "date|Chiusura analisi", "decimal|Lunghezza ciclo"}));
    TtdResultsWindow* r = w.app.last_results_window();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->windowTitle(), "Risultati TTD");
    EXPECT_EQ(r->size(), QSize(900, 700));
    ASSERT_EQ(r->table()->rowCount(), 8);
    ASSERT_EQ(r->table()->columnCount(), 5);
    EXPECT_EQ(r->table()->horizontalHeaderItem(3)->text(), "Pct_Chiusi");
    EXPECT_EQ(r->table()->item(0, 0)->text(), "3");
    EXPECT_TRUE(r->table()->item(0, 4)->text().endsWith("%"));
    EXPECT_EQ(r->export_button()->text(), "💾 Esporta Tabella xKaplanM");
    // The same inputs computed directly give the rows with a positive Totale. The results plot
    // must have exactly that many points.
    const auto xkm = compute_ttd(*w.app.enrollment(), TtdInputs{30, make_datetime(2024, 12, 31), 28});
    int reached = 0;
    for (const auto& l : xkm.results_df) reached += l.Totale > 0;
    EXPECT_EQ(r->plot()->graph(0)->dataCount(), reached);
    // A successful run also adds the xKM line to the main chart.
    EXPECT_TRUE(w.legend_names().contains("Punto xKM"));
    w.screenshot(&w.root, "curva_xkm.png");
    {  // a search draws the chart again, without the line, as it always did
        w.app.search_entry()->setText(QString::fromStdString(w.app.enrollment()->patients[0].code_text));
        w.app.search_code();
        EXPECT_FALSE(w.legend_names().contains("Punto xKM"));
        EXPECT_EQ(w.app.highlight_idx().value_or(99), 0u);
        // The line is added again so that the later reload can show that loading removes it.
        add_xkm_line(*w.app.chart(), EnrollmentChart{}, xkm.puntoxKM, w.app.enrollment()->patients.size());
    }
    w.screenshot(r, "ttd_results.png");

    // Export: cancel, then write and open.
    d->cancel();
    // A cancelled save dialog writes nothing and adds no box.
    r->export_xkaplanm_table();
    EXPECT_EQ(d->boxes.size(), 2u);
    const QString path = w.dir.filePath("xkm.xlsx");
    d->answer(path);
    // true answers the yes/no success box. The scripted desktop then records the file as opened.
    d->answer(true);
    r->export_xkaplanm_table();
    ASSERT_EQ(d->boxes.size(), 3u);
    EXPECT_EQ(d->boxes[2].kind, BoxKind::YesNo);
    EXPECT_EQ(d->boxes[2].title, "Successo");
    EXPECT_EQ(d.desktop().opened_files, std::vector<QString>{path});
    // The written sheet is read back: one row per patient, with code as the first column.
    const Table sheet = read_xlsx(path.toStdString(), ReadOptions{});
    EXPECT_EQ(sheet.row_count(), w.app.enrollment()->patients.size());
    EXPECT_EQ(sheet.column_names().front(), "code");

    // A folder that does not exist: the error box.
    d->answer(w.dir.filePath("no/such/folder/xkm.xlsx"));
    // The writer fails in a folder that does not exist, and the error box carries its message.
    r->export_xkaplanm_table();
    ASSERT_EQ(d->boxes.size(), 4u);
    EXPECT_EQ(d->boxes[3].title, "Errore Salvataggio");
    EXPECT_TRUE(d->boxes[3].text.startsWith("Errore durante l'esportazione: "));

    // Another load redraws: the xKM line is gone, the results window stays.
    w.app.load_file_from_path(w.workbook);
    EXPECT_FALSE(w.legend_names().contains("Punto xKM"));
    EXPECT_EQ(w.app.last_results_window(), r);
}

}  // namespace
}  // namespace corvane
