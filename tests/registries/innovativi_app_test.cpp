/*
 * Drives the innovative-drugs window offscreen through a fixture that builds workbooks in a
 * temporary folder and scripts each file dialog's answer. Each load call takes the path last
 * queued by pick, and a cancelled dialog changes nothing. Row colours are read back from the
 * panel's page model. The tests cover the empty window and its links, a five-sheet workbook
 * coloured by sheet position, an early-access list loaded before and after a workbook, and
 * unreadable files that leave the shown table in place.
 */
#include <gtest/gtest.h>

#include <QBrush>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "registries/ui/innovativi_app.h"
#include "registries/ui/link_label.h"
#include "registries/registry_workbooks.h"
#include "registries/registry_widget_support.h"
#include "support/make_xlsx.h"
#include "support/scripted_dialogs.h"

using namespace corvane;
using namespace corvane::test;
using Strings = std::vector<std::string>;

namespace {

// The app is parented to the window, so resetting the window in TearDown destroys both at the end
// of each test.
class Innovativi : public ::testing::Test {
protected:
    void SetUp() override {
        dir = temp_dir();
        window = std::make_unique<QWidget>();
        app = new InnovativiApp(window.get());
        window->show();
    }
    void TearDown() override { window.reset(); }

    // Sheets named as given, each with one drug row per sheet (and an empty row in the first).
    std::string workbook(const std::vector<std::string>& sheets) {
        // Sheet i gets Drug i+1, expiring on January i+1 of 2025, so later sheets expire later and
        // sort first. The first sheet also gets a row with no drug, which the load counts as
        // ignored.
        const std::string path = dir + "/innovativi.xlsx";
        std::vector<SheetRows> s;
        for (std::size_t i = 0; i < sheets.size(); ++i) {
            Rows rows{{"Farmaco", "Titolare AIC", "Data di scadenza innovatività", "Indicazione"},
                      {"Drug " + std::to_string(i + 1), "Ditta", Date{2025, 1, static_cast<unsigned>(i + 1)}, "ind"}};
            if (i == 0) rows.push_back({nullptr, "senza farmaco", nullptr, nullptr});
            s.push_back({sheets[i], rows});
        }
        write_workbook(path, s);
        return path;
    }
    std::string eap(const std::string& company_header = "Azienda farmaceutica") {
        // The header sits on the third row, below a title and a blank row. The company header is a
        // parameter so that a second list can spell it in another case. The second drug has no
        // indication and no link.
        const std::string path = dir + "/eap.xlsx";
        write_workbook(path, {{"EAP", {{"Uso compassionevole"},
                                       {},
                                       {"Principio attivo (nome commerciale)", company_header, "Indicazione EAP",
                                        "Link report"},
                                       {"x (X)", "Ditta EAP", "uso", "http://r/x"},
                                       {"y (Y)", "Altra", nullptr, nullptr}}}});
        return path;
    }
    void pick(const std::string& path) { dlg->answer(QString::fromStdString(path)); }
    // The dereference assumes the column exists in the combined table.
    int column(const std::string& name) { return static_cast<int>(*app->panel()->state().combined().find(name)); }
    // Reads the background brush of a shown row's first cell from the page model.
    QColor background(int row) {
        auto* m = app->panel()->page_model();
        return m->data(m->index(row, 0), Qt::BackgroundRole).value<QBrush>().color();
    }

    ScopedDialogs dlg;
    std::string dir;
    std::unique_ptr<QWidget> window;
    InnovativiApp* app = nullptr;
};

}  // namespace

TEST_F(Innovativi, StartsEmptyWithItsBandAndLegend) {
    EXPECT_EQ(window->windowTitle(), "RazE1 - Innovativi Merger");
    EXPECT_EQ(window->size(), QSize(1400, 800));
    EXPECT_EQ(app->file_label()->text(), "");
    EXPECT_EQ(app->panel()->counts_label()->text(), "Righe: 0 | Fogli: 0 | Farmaci univoci: 0");
    EXPECT_EQ(app->panel()->origin_box()->count(), 0);
    EXPECT_EQ(app->file_button()->property("buttonStyle").toString(), "primary");
    EXPECT_EQ(app->eap_button()->property("buttonStyle").toString(), "warning");
    Strings legend;
    for (QLabel* l : app->legend()->findChildren<QLabel*>()) legend.push_back(l->text().toStdString());
    EXPECT_EQ(legend, (Strings{"Legenda Colori:", " Positivo ", " Negativo ", " Non rimb ", " Archivio ", " EAP "}));

    // Both clicks go through the scripted desktop, which records the URLs opened.
    QTest::mouseClick(app->innovative_link(), Qt::LeftButton);
    QTest::mouseClick(app->compassionate_link(), Qt::LeftButton);
    EXPECT_EQ(dlg.desktop().opened_urls, (std::vector<QString>{"https://www.aifa.gov.it/farmaci-innovativi",
                                                               "https://www.aifa.gov.it/farmaci-a-uso-compassionevole"}));
}

TEST_F(Innovativi, FiveSheetsColouredByPosition) {
    // With the dialog cancelled, load_file shows no box.
    dlg->cancel();
    app->load_file();
    EXPECT_TRUE(dlg->boxes.empty());

    pick(workbook({"Foglio2", "Negativi", "Non rimborsati", "Archivio", "Quinto"}));
    app->load_file();
    EXPECT_EQ(dlg->prompts.back().title, "Seleziona file Innovativi (Multifoglio)");
    ASSERT_EQ(dlg->boxes.size(), 1u);
    EXPECT_EQ(dlg->boxes[0].title, "Caricamento Completato");
    // One valid drug per sheet makes 5; the first sheet's row without a drug is the one ignored.
    EXPECT_EQ(dlg->boxes[0].text,
              "Letti 5 fogli.\nRecord validi (con farmaco): 5\nRecord ignorati (o senza farmaco o righe vuote): 1");
    EXPECT_EQ(app->file_label()->text(), "File: innovativi.xlsx");
    EXPECT_EQ(app->file_button()->property("buttonStyle").toString(), "success");
    Strings origins;
    for (int i = 0; i < app->panel()->origin_box()->count(); ++i)
        origins.push_back(app->panel()->origin_box()->itemText(i).toStdString());
    EXPECT_EQ(origins, (Strings{"Tutti", "Foglio2", "Negativi", "Non rimborsati", "Archivio", "Quinto"}));
    // Latest expiry first: Quinto, Archivio, ..., Foglio2.
    EXPECT_EQ(page_column(*app->panel(), 0), (Strings{"Quinto", "Archivio", "Non rimborsati", "Negativi", "Foglio2"}));
    auto* m = app->panel()->page_model();
    // Rows run from the latest expiry, Quinto on January 5, down to Foglio2 on January 1. Quinto,
    // the fifth sheet, has no colour, so its background is unset; each other row takes the colour
    // of its sheet position.
    EXPECT_FALSE(m->data(m->index(0, 0), Qt::BackgroundRole).isValid());
    EXPECT_EQ(background(1), QColor("gray"));
    EXPECT_EQ(background(2), QColor("white"));
    EXPECT_EQ(background(3), QColor("yellow"));
    EXPECT_EQ(background(4), QColor("#004d00"));  // "Foglio2" is the first sheet: position wins
    EXPECT_EQ(app->panel()->counts_label()->text(), "Righe filtrate: 5 | Fogli orig.: 5 | Farmaci univoci: 5");
}

TEST_F(Innovativi, EarlyAccessFirstThenTheWorkbook) {
    pick(eap());
    // The early-access list loads alone: its company column becomes Titolare aic and its origin is
    // EAP_1. The file label stays empty.
    app->load_eap_file();
    EXPECT_EQ(dlg->prompts.back().title, "Seleziona file EAP");
    EXPECT_EQ(dlg->boxes.back().title, "Caricamento Completato");
    EXPECT_EQ(dlg->boxes.back().text, "File EAP caricato e mappato con successo.\nRecord trovati: 2");
    EXPECT_EQ(app->file_label()->text(), "");
    EXPECT_EQ(app->eap_button()->property("buttonStyle").toString(), "success");
    EXPECT_EQ(app->panel()->state().column_names(),
              (Strings{"Principio attivo", "Titolare aic", "Indicazione EAP", "Origine", "Link report"}));
    EXPECT_EQ(background(0), QColor("#8b0000"));  // before any workbook only early-access rows are coloured

    pick(workbook({"Positivo", "Negativo"}));
    // Two workbook drugs plus two early-access rows make 4 valid records.
    app->load_file();
    // The early-access rows are kept and counted; their columns line up with the workbook's.
    EXPECT_EQ(dlg->boxes.back().text,
              "Letti 2 fogli.\nRecord validi (con farmaco): 4\nRecord ignorati (o senza farmaco o righe vuote): 1");
    EXPECT_EQ(app->panel()->state().column_names(),
              (Strings{"Origine", "Link report", "Farmaco", "Titolare AIC", "Indicazione", "Indicazione EAP",
                       "Data di scadenza innovatività", "Principio attivo"}));
    const auto origins = page_column(*app->panel(), 0);
    // Workbook rows come first, by latest expiry (Negativo on January 2, then Positivo), followed
    // by the early-access rows. Titolare aic values now sit in Titolare AIC, and the origin box
    // holds Tutti plus three origins.
    EXPECT_EQ(origins, (Strings{"Negativo", "Positivo", "EAP_1", "EAP_1"}));
    EXPECT_EQ(page_column(*app->panel(), column("Titolare AIC")), (Strings{"Ditta", "Ditta", "Ditta EAP", "Altra"}));
    EXPECT_EQ(app->panel()->origin_box()->count(), 4);

    // A second early-access list replaces the first.
    pick(eap("AZIENDA FARMACEUTICA"));
    app->load_eap_file();
    // The count stays at 4 because the two old early-access rows were replaced by the new two.
    EXPECT_EQ(app->panel()->state().combined().row_count(), 4u);

    // Link report cells open.
    left_click(*app->panel(), 2, 1);
    // Row 2, column 1 is the first early-access row's Link report.
    EXPECT_EQ(dlg.desktop().opened_urls, (std::vector<QString>{"http://r/x"}));
}

TEST_F(Innovativi, UnreadableFilesKeepTheTable) {
    pick(workbook({"A"}));
    app->load_file();
    // A plain text file under a workbook name makes each loader fail with its own error prefix.
    const std::string bad = dir + "/rotto.xls";
    FILE* f = std::fopen(bad.c_str(), "w");
    std::fputs("non un workbook", f);
    std::fclose(f);
    pick(bad);
    app->load_eap_file();
    EXPECT_EQ(dlg->boxes.back().kind, BoxKind::Error);
    EXPECT_TRUE(dlg->boxes.back().text.startsWith("Errore nel caricamento del file EAP: "));
    pick(bad);
    app->load_file();
    EXPECT_TRUE(dlg->boxes.back().text.startsWith("Errore nel caricamento del file: "));
    // After both failures, the one-drug table and the file label stay as the first load left them.
    EXPECT_EQ(page_column(*app->panel(), 1), (Strings{"Drug 1"}));
    EXPECT_EQ(app->file_label()->text(), "File: innovativi.xlsx");
}
