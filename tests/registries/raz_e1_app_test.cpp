/*
 * Drives the two-file merge window end to end through its public load slots, with scripted dialogs
 * answering each file prompt and yes/no question and recording each message box shown. Each test
 * builds a fresh top-level widget with the app attached and writes small workbooks into a
 * temporary folder. It then queues a path with pick and calls load_chiusi or load_attivi. The
 * closed file has to come first, because only a successful closed load enables the active button.
 * Assertions read the boxes, the date label, the button styles and the drug column of the panel's
 * current page.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "common/theme.h"
#include "registries/ui/link_label.h"
#include "registries/ui/raz_e1_app.h"
#include "registries/registry_workbooks.h"
#include "registries/registry_widget_support.h"
#include "support/make_xlsx.h"
#include "support/scripted_dialogs.h"

using namespace corvane;
using namespace corvane::test;
using Strings = std::vector<std::string>;

namespace {

// Header row of every closed workbook written here. The third heading is the column the merged
// table sorts on, descending, after a load.
const std::vector<V> kHeader{"Scheda", "Farmaco", "Data termine monitoraggio"};

class RazE1 : public ::testing::Test {
protected:
    void SetUp() override {
        dir = temp_dir();
        window = std::make_unique<QWidget>();
        // The app has window as its Qt parent, so the reset in TearDown destroys it too. The raw
        // pointer is never deleted on its own.
        app = new RazE1App(window.get());
        window->show();
    }
    void TearDown() override { window.reset(); }

    // Writes a sheet of three data rows with the date given once as a date value and twice as
    // text. The middle row's drug is only blanks, so a load reports 2 valid and 1 ignored record,
    // as the success text below expects.
    std::string chiusi(const std::string& name) {
        const std::string path = dir + "/" + name;
        write_workbook(path, {{"Chiusi", {kHeader,
                                          {"http://x/1", "Alfa", Date{2022, 5, 1}},
                                          {nullptr, "  ", "01/01/2020"},
                                          {"http://x/2", "Beta", "31/12/2023"}}}});
        return path;
    }
    // The active sheet puts its columns in another order and adds Stato, which the closed sheet
    // lacks. Only its first row has a drug, giving 1 valid and 1 ignored. Passing another drug
    // lets a later reload be told apart in the table.
    std::string attivi(const std::string& name, const std::string& drug = "Gamma") {
        const std::string path = dir + "/" + name;
        write_workbook(path, {{"Attivi", {{"Farmaco", "Scheda", "Stato"}, {drug, "http://y/1", "attivo"}, {nullptr, nullptr, "x"}}}});
        return path;
    }
    // Queues the path as the reply to the next file dialog the app opens.
    void pick(const std::string& path) { dlg->answer(QString::fromStdString(path)); }
    // Column 1 is Farmaco because the merged table keeps the closed file's column order, Scheda
    // then Farmaco.
    std::vector<std::string> drugs() { return page_column(*app->panel(), 1); }

    // Declared before window, so it is destroyed after every widget that might still call into it.
    ScopedDialogs dlg;
    std::string dir;
    std::unique_ptr<QWidget> window;
    RazE1App* app = nullptr;
};

}  // namespace

TEST_F(RazE1, StartsWithOnlyTheClosedButtonUsable) {
    EXPECT_EQ(window->windowTitle(), "RazE1 - Excel Merger");
    EXPECT_EQ(window->size(), QSize(1400, 800));
    EXPECT_TRUE(app->chiusi_button()->isEnabled());
    EXPECT_FALSE(app->attivi_button()->isEnabled());
    EXPECT_EQ(app->date_label()->text(), "");
    EXPECT_EQ(app->panel()->counts_label()->text(), "Righe: 0 | Farmaci univoci: 0");
    EXPECT_EQ(app->panel()->table_view(), nullptr);
    // The three origin choices are present even before any data exists.
    EXPECT_EQ(app->panel()->origin_box()->count(), 3);

    // Asking for the active file first gives a single warning and opens no file dialog.
    app->load_attivi();
    ASSERT_EQ(dlg->boxes.size(), 1u);
    EXPECT_EQ(dlg->boxes[0].kind, BoxKind::Warning);
    EXPECT_EQ(dlg->boxes[0].title, "Attenzione");
    EXPECT_EQ(dlg->boxes[0].text, "Devi caricare prima il file CHIUSI.");
    EXPECT_TRUE(dlg->prompts.empty());

    // The click goes through the scripted desktop service, which records each URL it is asked to
    // open.
    QTest::mouseClick(app->agency_link(), Qt::LeftButton);
    EXPECT_EQ(dlg.desktop().opened_urls, (std::vector<QString>{"https://www.aifa.gov.it/registri-e-piani-terapeutici1"}));
}

TEST_F(RazE1, ClosedThenActiveWithMatchingDates) {
    // A cancelled file dialog shows no box and leaves the active button disabled.
    dlg->cancel();
    app->load_chiusi();
    EXPECT_TRUE(dlg->boxes.empty());
    EXPECT_FALSE(app->attivi_button()->isEnabled());

    pick(chiusi("Registri_chiusi_15-03-2024.xlsx"));
    app->load_chiusi();
    EXPECT_EQ(dlg->prompts.back().title, "Seleziona file CHIUSI");
    EXPECT_EQ(dlg->prompts.back().label, "Excel files (*.xlsx *.xls)");
    ASSERT_EQ(dlg->boxes.size(), 1u);
    EXPECT_EQ(dlg->boxes[0].title, "Successo");
    EXPECT_EQ(dlg->boxes[0].text,
              "File CHIUSI caricato con successo (2 record validi resi disponibili, 1 record privi di farmaco "
              "ignorati).\nOra puoi caricare il file ATTIVI.");
    EXPECT_EQ(app->date_label()->text(), "registri al 15/03/2024");
    EXPECT_TRUE(app->attivi_button()->isEnabled());
    EXPECT_EQ(app->chiusi_button()->property("buttonStyle").toString(), "success");
    EXPECT_EQ(app->panel()->table_view(), nullptr);  // the table waits for the active file

    // This name uses a space and dots, yet yields the same day/month/year as the closed name. The
    // dates agree, so no question comes before the summary.
    pick(attivi("registri attivi 15.03.2024.xlsx"));
    app->load_attivi();
    EXPECT_EQ(dlg->prompts.back().title, "Seleziona file ATTIVI");
    ASSERT_EQ(dlg->boxes.size(), 2u);  // no date question
    EXPECT_EQ(dlg->boxes[1].title, "Riepilogo Caricamento");
    EXPECT_EQ(dlg->boxes[1].text,
              "--- STATISTICHE CARICAMENTO ---\n\nRecord VALIDATI (con farmaco indicato):\n  • Chiusi: 2\n"
              "  • Attivi: 1\n  • TOTALE DISPONIBILE: 3\n\nRecord IGNORATI (colonna farmaco vuota):\n"
              "  • Chiusi: 1\n  • Attivi: 1\n  • TOTALE NASCOSTI: 2");
    EXPECT_EQ(app->attivi_button()->property("buttonStyle").toString(), "success");
    EXPECT_EQ(app->date_label()->text(), "registri al 15/03/2024");
    EXPECT_EQ(headings(*app->panel()), (Strings{"Scheda", "Farmaco", "DATA TERMINE MONITORAGGIO▼", "Origine", "Stato"}));
    // The descending date sort puts Beta (31/12/2023) before Alfa (01/05/2022). Gamma has no date
    // column in its file, so it comes last.
    EXPECT_EQ(drugs(), (Strings{"Beta", "Alfa", "Gamma"}));
    EXPECT_EQ(app->panel()->counts_label()->text(), "Righe visibili: 3 | Farmaci univoci: 3");
    // Setting the combo's text alone refilters: only the row from the active file stays.
    app->panel()->origin_box()->setCurrentText("Attivi");
    EXPECT_EQ(drugs(), (Strings{"Gamma"}));
}

TEST_F(RazE1, DifferingDatesAsk) {
    pick(chiusi("chiusi_15-03-2024.xlsx"));
    app->load_chiusi();
    pick(attivi("attivi_15-03-2024.xlsx"));
    app->load_attivi();
    ASSERT_EQ(drugs(), (Strings{"Beta", "Alfa", "Gamma"}));

    // "20240315" reads 20/24/0315: the dates differ. No keeps everything as it was.
    pick(attivi("attivi_20240315.xlsx", "Delta"));
    // Queues the No reply for the yes/no box that load_attivi shows about the dates.
    dlg->answer(false);
    app->load_attivi();
    ASSERT_EQ(dlg->boxes.size(), 3u);
    EXPECT_EQ(dlg->boxes[2].kind, BoxKind::YesNo);
    EXPECT_EQ(dlg->boxes[2].title, "Discrepanza Date");
    EXPECT_EQ(dlg->boxes[2].text,
              "Attenzione: Le date nei nomi dei file non corrispondono!\nChiusi: 15/03/2024\nAttivi: 20/24/0315\n\n"
              "Vuoi procedere comunque?");
    // After No, both the table and the label are what they were before the call.
    EXPECT_EQ(drugs(), (Strings{"Beta", "Alfa", "Gamma"}));
    EXPECT_EQ(app->date_label()->text(), "registri al 15/03/2024");

    // Yes goes on; the date label stays.
    pick(attivi("attivi_20240315.xlsx", "Delta"));
    dlg->answer(true);
    app->load_attivi();
    // Yes replaces the active part of the merge: Delta takes Gamma's place and the closed rows
    // stay.
    EXPECT_EQ(drugs(), (Strings{"Beta", "Alfa", "Delta"}));
    EXPECT_EQ(app->date_label()->text(), "registri al 15/03/2024");
    EXPECT_EQ(dlg->boxes.back().title, "Riepilogo Caricamento");

    // A new closed file without ATTIVI again: the label changes, the table does not.
    pick(chiusi("chiusi_01-04-2024.xlsx"));
    app->load_chiusi();
    EXPECT_EQ(app->date_label()->text(), "registri al 01/04/2024");
    EXPECT_EQ(drugs(), (Strings{"Beta", "Alfa", "Delta"}));
}

TEST_F(RazE1, DatesFromOneFileOnly) {
    pick(chiusi("chiusi.xlsx"));
    app->load_chiusi();
    // Neither name carries a date, so the label stays empty after both loads.
    EXPECT_EQ(app->date_label()->text(), "");
    pick(attivi("attivi.xlsx"));
    app->load_attivi();
    EXPECT_EQ(app->date_label()->text(), "");
    // With no closed date there is nothing to compare. The active date sets the label and no
    // question is asked.
    pick(attivi("attivi 02-02-2024.xlsx"));
    app->load_attivi();
    EXPECT_EQ(app->date_label()->text(), "registri al 02/02/2024");
    EXPECT_EQ(dlg->boxes.back().title, "Riepilogo Caricamento");
}

TEST_F(RazE1, UnreadableFilesKeepTheState) {
    // Plain text under an .xlsx name cannot be read as a workbook, so the load must fail.
    const std::string bad = dir + "/rotto.xlsx";
    FILE* f = std::fopen(bad.c_str(), "w");
    std::fputs("non un workbook", f);
    std::fclose(f);
    pick(bad);
    app->load_chiusi();
    ASSERT_EQ(dlg->boxes.size(), 1u);
    EXPECT_EQ(dlg->boxes[0].kind, BoxKind::Error);
    EXPECT_EQ(dlg->boxes[0].title, "Errore");
    EXPECT_TRUE(dlg->boxes[0].text.startsWith("Errore nel caricamento del file CHIUSI: ")) << dlg->boxes[0].text.toStdString();
    // The failure shows one error box and leaves the active button disabled.
    EXPECT_FALSE(app->attivi_button()->isEnabled());

    pick(chiusi("c.xlsx"));
    app->load_chiusi();
    pick(attivi("a.xlsx"));
    app->load_attivi();
    // A failing active file after a good one keeps the merged rows already shown.
    pick(bad);
    app->load_attivi();
    EXPECT_TRUE(dlg->boxes.back().text.startsWith("Errore nel caricamento del file ATTIVI: "));
    EXPECT_EQ(drugs(), (Strings{"Beta", "Alfa", "Gamma"}));
}
