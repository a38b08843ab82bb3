#include <gtest/gtest.h>

#include "registries/innovativi_model.h"
#include "registries/registry_workbooks.h"
#include "support/make_table.h"

using namespace corvane;
using corvane::test::Date;
using corvane::test::make_table;
using corvane::test::table_rows;

using Names = std::vector<std::string>;
using Grid = std::vector<std::vector<std::string>>;

namespace {

std::vector<NamedTable> two_sheets() {
    std::vector<NamedTable> s;
    s.push_back({"Positivo", make_table({" Farmaco", "Titolare AIC ", "Data di scadenza innovatività", "Indicazione"},
                                        {{"A", "Ditta", "31/12/2025", "i1"},
                                         {"  ", "Ditta", nullptr, nullptr},
                                         {nullptr, nullptr, nullptr, nullptr}})});
    // Here the drug column's name is exactly "farmaco": rows without a drug go.
    s.push_back({"Negativo ", make_table({"farmaco", "Titolare AIC", "Data di scadenza innovatività", "Link report"},
                                         {{"B", "Altra", Date{2026, 1, 15}, "http://r/b"},
                                          {nullptr, "Sola", nullptr, nullptr},
                                          {"C", nullptr, "no", nullptr}})});
    return s;
}

}  // namespace

TEST(InnovativiFile, SheetsStackedWithOriginFirstAndTrimmedNames) {
    const auto f = prepare_innovativi_sheets(two_sheets());
    EXPECT_EQ(f.sheet_names, (Names{"Positivo", "Negativo "}));
    // " Farmaco" (leading blank) is not the drug column of the first sheet: only its empty row
    // goes; the second sheet loses its row without a drug.
    EXPECT_EQ(f.ignored, 2u);
    // Names trimmed after stacking: "Titolare AIC " and "Titolare AIC" become one column;
    // " Farmaco" and "farmaco" differ in case and stay two.
    EXPECT_EQ(f.table.column_names(), (Names{"Origine", "Farmaco", "Titolare AIC", "Data di scadenza innovatività",
                                             "Indicazione", "farmaco", "Link report"}));
    EXPECT_EQ(table_rows(f.table), (Grid{
                                       {"Positivo", "A", "Ditta", "31/12/2025", "i1", "", ""},
                                       {"Positivo", "  ", "Ditta", "", "", "", ""},
                                       {"Negativo ", "", "Altra", "15/01/2026", "", "B", "http://r/b"},
                                       {"Negativo ", "", "", "", "", "C", ""},
                                   }));
}

TEST(InnovativiFile, ReadsEverySheetOfAWorkbook) {
    const std::string path = corvane::test::temp_path("innovativi.xlsx");
    corvane::test::write_workbook(path, {{"Foglio1", {{"Farmaco", "Data di scadenza innovatività"}, {"A", Date{2025, 3, 1}}}},
                                         {"Foglio2", {{"Farmaco", "Note"}, {"B", "n"}, {nullptr, "senza"}}},
                                         {"Vuoto", {{"Farmaco"}}}});
    const auto f = load_innovativi_file(path);
    EXPECT_EQ(f.sheet_names, (Names{"Foglio1", "Foglio2", "Vuoto"}));
    EXPECT_EQ(f.ignored, 1u);
    EXPECT_EQ(table_rows(f.table), (Grid{{"Foglio1", "A", "01/03/2025", ""}, {"Foglio2", "B", "", "n"}}));
}

TEST(EapFile, HeaderOnTheThirdRowTwoRenamingsAndOriginLast) {
    const std::string path = corvane::test::temp_path("eap.xlsx");
    corvane::test::write_workbook(path, {{"EAP", {{"Elenco farmaci ad uso compassionevole"},
                                                  {"aggiornato al 01/03/2025"},
                                                  {" Principio attivo (nome commerciale) ", "AZIENDA FARMACEUTICA",
                                                   "Indicazione", "Data inizio"},
                                                  {"x (X)", "Ditta", "uso", "2025-02-01"},
                                                  {nullptr, nullptr, nullptr, nullptr},
                                                  {nullptr, "Sola", nullptr, nullptr}}}});
    const Table t = load_eap_file(path);
    EXPECT_EQ(t.column_names(), (Names{"Principio attivo", "Titolare aic", "Indicazione", "Data inizio", "Origine"}));
    // No drug test here: only the empty row goes.
    EXPECT_EQ(table_rows(t), (Grid{{"x (X)", "Ditta", "uso", "01/02/2025", "EAP_1"}, {"", "Sola", "", "", "EAP_1"}}));
}

TEST(InnovativiCombine, EachKindReplacesItsRowsAndKeepsTheOther) {
    const Table inn1 = prepare_innovativi_sheets(two_sheets()).table;
    const Table eap1 = prepare_eap_table(
        make_table({"principio attivo (nome commerciale)", "Azienda farmaceutica"}, {{"E1", "D1"}}));
    const Table eap2 = prepare_eap_table(make_table({"Principio attivo", "farmaco ", "Indicazione terapeutica"},
                                                    {{"E2", "F2", "ind2"}, {"E3", "F3", "ind3"}}));

    // Early access first: the innovative drugs come before it, and the early-access columns that
    // differ only in case or blanks take the new names.
    auto c = combine_eap(nullptr, eap1);
    EXPECT_EQ(c.column_names(), (Names{"Principio attivo", "Titolare aic", "Origine"}));
    c = combine_innovativi(&c, inn1);
    EXPECT_EQ(c.row_count(), 5u);
    EXPECT_EQ(c.column_names(), (Names{"Origine", "Link report", "Farmaco", "Titolare AIC", "Indicazione",
                                       "Data di scadenza innovatività", "farmaco", "Principio attivo"}));
    EXPECT_EQ(table_rows(c).back(), (std::vector<std::string>{"EAP_1", "", "", "D1", "", "", "", "E1"}));

    // A second early-access list replaces the first and keeps the innovative-drugs rows.
    c = combine_eap(&c, eap2);
    EXPECT_EQ(c.row_count(), 6u);
    const auto rows = table_rows(c);
    EXPECT_EQ(rows[4][0], "EAP_1");
    // "farmaco " lines up with the first kept column of that name in any case.
    EXPECT_EQ(rows[4][*c.find("Farmaco")], "F2");
    EXPECT_EQ(rows[4][*c.find("farmaco")], "");
    EXPECT_EQ(rows[4][*c.find("Principio attivo")], "E2");
    EXPECT_EQ(rows[5][*c.find("Indicazione terapeutica")], "ind3");
    // Every "indicazione" column follows "Titolare AIC".
    const auto names = c.column_names();
    const auto at = *c.find("Titolare AIC");
    EXPECT_EQ(names[at + 1], "Indicazione");
    EXPECT_EQ(names[at + 2], "Indicazione terapeutica");

    // A new innovative-drugs file replaces the old sheets' rows.
    const Table inn2 = prepare_innovativi_sheets([] {
                           std::vector<NamedTable> s;
                           s.push_back({"Nuovo", make_table({"FARMACO"}, {{"Z"}})});
                           return s;
                       }())
                           .table;
    c = combine_innovativi(&c, inn2);
    EXPECT_EQ(c.row_count(), 3u);
    EXPECT_EQ(table_rows(c)[0][0], "Nuovo");
    // The early-access drug columns ("Farmaco", and the empty "farmaco") become "FARMACO".
    const auto f = *c.find("FARMACO");
    EXPECT_EQ(table_rows(c)[1][f], "F2");
}

TEST(InnovativiColumns, IndicazioneAfterTitolareAndLinkReportAfterOrigine) {
    Table t = make_table({"Indicazione A", "Farmaco", "Link Report EPAR", " titolare AIC ", "INDICAZIONE b", "Origine",
                          "Link scheda", "report link"},
                         {{1, 2, 3, 4, 5, 6, 7, 8}});
    reorder_indicazione_columns(t);
    EXPECT_EQ(t.column_names(), (Names{"Farmaco", " titolare AIC ", "Indicazione A", "INDICAZIONE b", "Origine",
                                       "Link Report EPAR", "report link", "Link scheda"}));
    // Without the anchor columns nothing moves; an empty table is left alone.
    Table u = make_table({"Indicazione", "Farmaco", "Link report"}, {{1, 2, 3}});
    reorder_indicazione_columns(u);
    EXPECT_EQ(u.column_names(), (Names{"Indicazione", "Farmaco", "Link report"}));
    Table e = make_table({"Indicazione", "Titolare aic"}, {});
    reorder_indicazione_columns(e);
    EXPECT_EQ(e.column_names(), (Names{"Indicazione", "Titolare aic"}));
}

TEST(InnovativiOrigins, TuttiThenOriginsInFirstSeenOrder) {
    const Table t = make_table({"Origine"}, {{"B"}, {"A"}, {"B"}, {nullptr}, {"EAP_1"}});
    EXPECT_EQ(innovativi_origin_choices(t), (Names{"Tutti", "B", "A", "EAP_1"}));
    EXPECT_EQ(innovativi_origin_choices(make_table({"x"}, {{1}})), (Names{"Tutti"}));
}

TEST(InnovativiColours, BySheetPositionThenByFoglioName) {
    const Names five{"Foglio2", "Negativi", " Non Rimborsati ", "Archivio", "Quinto"};
    struct Case {
        const char* origin;
        Names sheets;
        RowTag tag;
    } cases[] = {
        {"EAP_1", five, RowTag::Eap},
        {" eap qualcosa", {}, RowTag::Eap},
        {"Foglio2", five, RowTag::Foglio1},  // position wins over the name
        {"NEGATIVI", five, RowTag::Foglio2},
        {"non rimborsati", five, RowTag::Foglio3},
        {"Archivio ", five, RowTag::Foglio4},
        {"Quinto", five, RowTag::None},      // fifth sheet: no colour
        {"Foglio 3", five, RowTag::Foglio3}, // no sheet of that name: by the name
        {"foglio4", {}, RowTag::Foglio4},
        {"Foglio5", {}, RowTag::None},
        {"altro", five, RowTag::None},
        {"", five, RowTag::None},
    };
    for (const auto& c : cases) EXPECT_EQ(row_tag(c.origin, c.sheets), c.tag) << c.origin;
    // A fifth sheet named "Foglio1": it matches a sheet name, so no colour.
    EXPECT_EQ(row_tag("Foglio1", {"a", "b", "c", "d", "Foglio1"}), RowTag::None);

    EXPECT_STREQ(row_tag_style(RowTag::Eap).background, "#8b0000");
    EXPECT_STREQ(row_tag_style(RowTag::Foglio2).text, "black");
    std::vector<std::string> legend;
    for (auto tag : legend_tags()) legend.push_back(row_tag_style(tag).legend);
    EXPECT_EQ(legend, (Names{" Positivo ", " Negativo ", " Non rimb ", " Archivio ", " EAP "}));
}

TEST(InnovativiTexts, Boxes) {
    EXPECT_EQ(innovativi_loaded_text(4, 120, 7),
              "Letti 4 fogli.\nRecord validi (con farmaco): 120\nRecord ignorati (o senza farmaco o righe vuote): 7");
    EXPECT_EQ(eap_loaded_text(9), "File EAP caricato e mappato con successo.\nRecord trovati: 9");
}
