// The drug timeline window with scripted dialogs, beside a real dashboard: loading and its
// failures, labels typed in the dashboard, the mapping workbook and the coverage check, PDD
// colouring, the gap field, search, the HTML export, and closing the window, which empties the
// dashboard's labels. With CORVANE_SCREENSHOT_DIR set it saves the window empty and loaded.
#include "analyses/ui/timeline_app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <limits>
#include <random>

#include "analyses/ui/timeline_chart.h"
#include "common/theme.h"
#include "common/upright_columns.h"
#include "data/dates.h"
#include "dataset/dataset_rules.h"
#include "dataset/global_state.h"
#include "shell/dashboard.h"
#include "shell/main_window.h"
#include "shell/ui_widgets.h"
#include "support/make_xlsx.h"
#include "support/scripted_dialogs.h"
#include "support/odd_paths.h"
#include "support/scoped_setting.h"

namespace corvane {
namespace {

using test::ScopedDialogs;

struct TimelineWindow {
    QTemporaryDir dir{corvane::test::odd_temp_template()};
    QString workbook;
    std::unique_ptr<MainWindow> main;
    std::unique_ptr<QWidget> root;
    TimelineApp* app = nullptr;

    TimelineWindow() {
        reset_global_state();
        if (std::getenv("CORVANE_SCREENSHOT_DIR")) apply_dark_theme(*qApp);  // as the suite shows it
        workbook = dir.filePath("universale.xlsx");
        QFile::copy(QString(CORVANE_FIXTURES) + "/workbooks/universal_lo_filled.xlsx", workbook);
        main = std::make_unique<MainWindow>();
        MAIN_WINDOW = main.get();
        // The dashboard holds the file, so that its label panel lists the drugs.
        DF_GLOBAL = std::make_shared<const Table>(load_timeline_table(workbook.toStdString()));
        update_drug_mapping_ui(drug_id_list(*DF_GLOBAL));
        root = std::make_unique<QWidget>();
        app = new TimelineApp(root.get());
        root->resize(1240, 900);
        root->show();
        QApplication::processEvents();
    }
    ~TimelineWindow() {
        root.reset();
        MAIN_WINDOW = nullptr;
        main.reset();
        reset_global_state();
    }
    void type_label(const std::string& id, const QString& text) {
        ASSERT_TRUE(DRUG_MAPPING_VARS.count(id)) << id;
        DRUG_MAPPING_VARS[id]->setText(text);
    }
    QStringList tick_labels() const {
        auto* t = dynamic_cast<chart::CategoryTicker*>(app->chart()->x_axis()->ticker().data());
        return t ? t->labels() : QStringList();
    }
    QStringList legend_texts() const {
        QStringList out;
        for (const auto& e : app->drawing().legend()->entries()) out << e.text;
        return out;
    }
    void screenshot(const char* name) const {
        if (const char* folder = std::getenv("CORVANE_SCREENSHOT_DIR")) {
            QApplication::processEvents();
            root->grab().save(QString(folder) + "/" + name);
        }
    }
};

// A cohort of patients on three of six drugs each, dispensed about every 28 days, with pauses and
// changes of dose: many patients a pixel column at the full view.
Table cohort(int patients) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> start(0, 3 * 365), count(3, 10), jitter(-4, 6), pct(0, 99), drug(0, 5);
    const double doses[] = {100, 200, 2.5, 50, 400, 104};
    Table t;
    std::vector<Cell> code, drug_id, dos, pdd;
    const std::int64_t origin = make_datetime(2020, 1, 1);
    for (int p = 0; p < patients; ++p) {
        const Cell c = t.make_text("P" + std::to_string(1000 + p));
        const int first = start(rng), d0 = drug(rng);
        for (int k = 0; k < 3; ++k) {
            int day = first + k * 35 + jitter(rng) * 4;
            double dose = doses[(d0 + k) % 6];
            for (int n = count(rng); n > 0; --n) {
                code.push_back(c);
                drug_id.push_back(Cell::number(2001 + (d0 + 2 * k) % 6));
                dos.push_back(Cell::datetime(add_days(origin, day)));
                pdd.push_back(Cell::number(dose));
                day += 28 + jitter(rng) + (pct(rng) < 10 ? 80 : 0);
                if (pct(rng) < 12) dose = doses[pct(rng) % 6];
            }
        }
    }
    t.add_column("code", std::move(code));
    t.add_column("drug_id", std::move(drug_id));
    t.add_column("dos", std::move(dos));
    t.add_column("pdd", std::move(pdd));
    return t;
}

TEST(TimelineChart, ABigCohortLooksTheSameWithItsPeriodsPaintedTogether) {
    // The translucent period lines of many patients are blended together, band by band on two
    // threads; each pixel must come out as when every line is filled on its own.
    const PreparedRows rows = prepare_timeline_rows(cohort(900));
    for (const bool by_pdd : {false, true}) {
        TimelineOptions options;
        options.colour_by_pdd = by_pdd;
        const auto timeline = std::make_shared<const Timeline>(build_timeline(rows, options));
        test::ScopedSetting<std::size_t> always(chart::UprightColumns::worth_from, 0);
        chart::ChartView view;
        view.resize(1000, 700);
        view.show();
        TimelineChart drawing(&view);
        drawing.draw(timeline, {}, 450);
        QApplication::processEvents();
        struct View {
            const char* what;
            double lo, hi;  // patients in view (NaN: all)
        };
        const double all = std::numeric_limits<double>::quiet_NaN();
        for (const View& v : {View{"full view", all, all}, View{"a third, lines cut at the edges", 300.4, 610.7},
                              View{"forty patients, round ends", 100, 140}}) {
            view.nav_bar()->home();
            if (!std::isnan(v.lo)) view.x_axis()->setRange(v.lo, v.hi);
            chart::UprightColumns::worth_from = 0;
            view.replot();
            const QImage together = view.plot()->grab().toImage();
            chart::UprightColumns::worth_from = std::numeric_limits<std::size_t>::max();
            view.replot();
            EXPECT_EQ(together, view.plot()->grab().toImage()) << v.what << (by_pdd ? ", PDD" : ", drugs");
        }
    }
}

TEST(TimelineApp, DrawsLabelsColoursSearchesExportsAndEmptiesTheLabelsOnClose) {
    ScopedDialogs d;
    TimelineWindow w;
    EXPECT_EQ(w.app->status_label()->text(), "Nessun file caricato");
    EXPECT_EQ(w.app->gap_entry()->text(), "60");
    EXPECT_FALSE(w.app->pdd_switch()->isChecked());
    w.screenshot("timeline_empty.png");

    // Before any drawing: nothing to export or search.
    w.app->export_html_interactive();
    ASSERT_EQ(d->boxes.size(), 1u);
    EXPECT_EQ(d->boxes[0].title, "Attenzione");
    EXPECT_EQ(d->boxes[0].text, "Nessun dato visualizzato da esportare.");
    w.app->search_code();
    EXPECT_EQ(d->boxes.size(), 1u);
    d->boxes.clear();

    // A label typed in the dashboard for 1001 only: the load reports the other two.
    w.type_label("1001", "Fantasimab");
    EXPECT_EQ(DRUG_ID_MAPPING["1001"], "Fantasimab");
    w.app->load_file_from_path(w.workbook);
    ASSERT_EQ(d->boxes.size(), 1u);
    EXPECT_EQ(d->boxes[0].kind, BoxKind::Error);
    EXPECT_EQ(d->boxes[0].title, "Mapping Incompleto");
    EXPECT_TRUE(d->boxes[0].text.endsWith(":\n\n1002, 1003")) << d->boxes[0].text.toStdString();
    d->boxes.clear();
    EXPECT_EQ(w.app->status_label()->text(), "File: universale.xlsx");
    EXPECT_EQ(widget_role(w.app->status_label()), ColorRole::Success);
    ASSERT_TRUE(w.app->min_per_code());
    const auto& order = *w.app->min_per_code();
    ASSERT_EQ(order.size(), 9u);
    EXPECT_EQ(order.front(), "101");
    EXPECT_EQ(order.back(), "109");
    EXPECT_EQ(w.tick_labels().size(), 9);
    EXPECT_EQ(w.legend_texts(), (QStringList{"Curva di Arruolamento", "Fantasimab", "1002", "1003"}));
    EXPECT_EQ(w.app->drawing().legend()->title(), "Legenda");
    EXPECT_EQ(w.app->drawing().legend()->columns(), 6);
    EXPECT_EQ(w.app->drawing().title()->text(), "Timeline dei Trattamenti per Paziente");

    // Hovering the first patient's first period names it.
    chart::ChartView* c = w.app->chart();
    const TreatmentPeriod& first = w.app->timeline()->patients[0].periods[0];
    const QPointF at(c->x_axis()->coordToPixel(0), c->y_axis()->coordToPixel((double(first.start) + double(first.end)) / 2));
    EXPECT_EQ(c->hover_text_at(at), "Paziente: 101\nFarmaco: Fantasimab\nInizio: 04-01-2023\nFine: 01-03-2023");
    w.screenshot("timeline_by_drug.png");

    // The gap field is read at the next drawing; 30.5 reads as 60.
    w.app->gap_entry()->setText("27");
    w.app->process_and_plot();
    const std::size_t split = w.app->timeline()->patients[0].periods.size();
    EXPECT_GT(split, 1u);
    w.app->gap_entry()->setText("30.5");
    w.app->process_and_plot();
    EXPECT_EQ(w.app->timeline()->patients[0].periods.size(), 1u);

    // Colouring by PDD: bucket entries and N/D.
    w.app->pdd_switch()->setChecked(true);
    EXPECT_TRUE(w.app->timeline()->by_pdd);
    EXPECT_EQ(w.legend_texts(), (QStringList{"Curva di Arruolamento", "PDD: 2.5", "PDD: 100.0", "PDD: 200.0", "PDD: N/D"}));
    w.screenshot("timeline_by_pdd.png");

    // Search: found (typed with blanks and in upper case), then not found. With nothing else
    // changed the chart stays as drawn and only the highlight moves; after a change of the gap
    // field the search draws again.
    const Timeline* drawn = w.app->timeline();
    w.app->search_entry()->setText("  a-107 ");
    w.app->search_code();
    ASSERT_TRUE(w.app->highlight_idx());
    EXPECT_EQ(order[*w.app->highlight_idx()], "A-107");
    EXPECT_EQ(c->highlight(), int(*w.app->highlight_idx()));
    EXPECT_EQ(w.app->timeline(), drawn);
    w.screenshot("timeline_highlight.png");
    w.app->gap_entry()->setText("31");
    w.app->search_code();
    EXPECT_NE(w.app->timeline(), drawn);
    EXPECT_EQ(c->highlight(), int(*w.app->highlight_idx()));
    w.app->gap_entry()->setText("30.5");
    w.app->search_entry()->setText("ZZ9");
    w.app->search_code();
    ASSERT_EQ(d->boxes.size(), 1u);
    EXPECT_EQ(d->boxes[0].title, "Ricerca");
    EXPECT_EQ(d->boxes[0].text, "Codice 'zz9' non trovato nella timeline.");
    EXPECT_FALSE(w.app->highlight_idx());
    d->boxes.clear();

    // The export writes the page in the drawn order.
    const QString page = w.dir.filePath("timeline.html");
    d->answer(page);
    w.app->export_html_interactive();
    ASSERT_EQ(d->boxes.size(), 1u);
    EXPECT_EQ(d->boxes[0].title, "Export Completo");
    EXPECT_EQ(d->boxes[0].text, "File salvato correttamente:\n" + page);
    EXPECT_EQ(d->prompts.back().label, "HTML files (*.html)");
    EXPECT_TRUE(QFile::exists(page));
    d->boxes.clear();
    // A folder that does not exist: the export's error box.
    d->answer(w.dir.filePath("manca/timeline.html"));
    w.app->export_html_interactive();
    ASSERT_EQ(d->boxes.size(), 1u);
    EXPECT_EQ(d->boxes[0].title, "Errore Export");
    EXPECT_TRUE(d->boxes[0].text.startsWith("Errore durante l'export HTML:\n"));
    d->boxes.clear();

    // A mapping workbook: the count, the panel showing the new labels, no coverage message.
    const QString mapping = w.dir.filePath("mapping.xlsx");
    test::write_test_xlsx(mapping.toStdString(), {{"Drug ID", "Label"},
                                                  {"1002", " Immaginumab "},
                                                  {"", "senza id"},
                                                  {"1003.0", "Inventinib"}});
    d->answer(mapping);
    w.app->load_mapping();
    EXPECT_EQ(d->prompts.back().title, "Carica Tabella Mapping (drug_id, label)");
    ASSERT_EQ(d->boxes.size(), 1u);
    EXPECT_EQ(d->boxes[0].title, "Mapping Caricato");
    EXPECT_EQ(d->boxes[0].text, "Caricate 3 corrispondenze.");
    EXPECT_EQ(DRUG_MAPPING_VARS["1002"]->text(), "Immaginumab");
    EXPECT_EQ(DRUG_MAPPING_VARS["1001"]->text(), "Fantasimab");
    d->boxes.clear();
    w.app->pdd_switch()->setChecked(false);
    EXPECT_EQ(w.legend_texts(), (QStringList{"Curva di Arruolamento", "Fantasimab", "Immaginumab", "Inventinib"}));

    // Failures keep the table: a mapping without label, a file without drug_id.
    const QString bad_mapping = w.dir.filePath("bad_mapping.xlsx");
    test::write_test_xlsx(bad_mapping.toStdString(), {{"drug_id", "nome"}, {"1001", "x"}});
    d->answer(bad_mapping);
    w.app->load_mapping();
    const QString no_drug = w.dir.filePath("senza_drug.xlsx");
    test::write_test_xlsx(no_drug.toStdString(), {{"code", "dos"}, {"1", "01/01/2024"}});
    const Table* loaded = w.app->df();
    w.app->load_file_from_path(no_drug);
    ASSERT_EQ(d->boxes.size(), 2u);
    EXPECT_EQ(d->boxes[0].title, "Errore Mapping");
    EXPECT_EQ(d->boxes[0].text, "La tabella deve contenere le colonne 'drug_id' e 'label'.");
    EXPECT_EQ(d->boxes[1].title, "Errore");
    EXPECT_EQ(d->boxes[1].text, "Pannello richiede le colonne: ['drug_id']");
    EXPECT_EQ(w.app->df(), loaded);
    EXPECT_EQ(DRUG_ID_MAPPING["1003"], "Inventinib");
    d->boxes.clear();

    // Closing the window empties every label, and the dashboard's fields with them.
    w.root->close();
    EXPECT_TRUE(DRUG_ID_MAPPING.empty());
    ASSERT_EQ(DRUG_MAPPING_VARS.size(), 3u);
    for (const auto& [id, entry] : DRUG_MAPPING_VARS) EXPECT_EQ(entry->text(), "") << id;
}

TEST(TimelineApp, ATableWithoutValidRowsWarnsAndLeavesNothingToExport) {
    ScopedDialogs d;
    TimelineWindow w;
    const QString empty = w.dir.filePath("vuoto.xlsx");
    test::write_test_xlsx(empty.toStdString(), {{"code", "drug_id", "dos"}, {"1", "", "01/01/2024"}, {"2", "7", "mai"}});
    w.app->load_file_from_path(w.workbook);
    EXPECT_TRUE(d->boxes.empty());
    w.app->load_file_from_path(empty);
    ASSERT_EQ(d->boxes.size(), 1u);
    EXPECT_EQ(d->boxes[0].kind, BoxKind::Warning);
    EXPECT_EQ(d->boxes[0].title, "Dati vuoti");
    EXPECT_EQ(d->boxes[0].text, "Nessun dato valido da visualizzare (controlla colonne code, drug_id, dos)");
    EXPECT_EQ(w.tick_labels().size(), 9);  // the previous drawing stays
    w.app->export_html_interactive();
    ASSERT_EQ(d->boxes.size(), 2u);
    EXPECT_EQ(d->boxes[1].text, "Nessun dato visualizzato da esportare.");

    // A file that is no workbook.
    const QString broken = w.dir.filePath("rotto.xlsx");
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a workbook");
    f.close();
    w.app->load_file_from_path(broken);
    ASSERT_EQ(d->boxes.size(), 3u);
    EXPECT_EQ(d->boxes[2].title, "Errore");
    EXPECT_TRUE(d->boxes[2].text.startsWith("Errore nel caricamento:\n")) << d->boxes[2].text.toStdString();
}

}  // namespace
}  // namespace corvane
