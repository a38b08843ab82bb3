// The grouper model: checks, grouping, numbering, PDD mapping, sort and the nine columns.
#include <gtest/gtest.h>

#include "data/dates.h"
#include "prep/grouper.h"
#include "prep_test_util.h"
#include "support/make_table.h"

using namespace corvane;
using namespace corvane::prep;
using corvane::test::Date;
using corvane::test::make_table;
using corvane::test::stop_of;
using corvane::test::table_rows;

namespace {

// Two codes, three dates; drug 7 written with blanks around in one row.
Table dispensing() {
    // Codes 101 and 102 plus a row with no code. Code 101 has two rows on 2023-01-10 (mg 100 at H1
    // and 25 at H2) that fall into one group. Code 102's birth date is month-first text, and its
    // drug id is the text " 8 ", which the output keeps as written.
    return make_table({"code", "dos", "ddn", "sex", "drug_id", "mg", "hospital"},
                      {{101, Date{2023, 1, 10}, Date{1950, 5, 1}, "M", 7, 100, "H1"},
                       {101, Date{2023, 3, 1}, Date{1950, 5, 1}, "M", 7, 50, "H1"},
                       {101, Date{2023, 1, 10}, Date{1950, 5, 1}, "M", 7, 25, "H2"},
                       {102, Date{2023, 2, 1}, "12/31/1960", "F", " 8 ", 10, "H1"},
                       {nullptr, Date{2023, 2, 1}, Date{1970, 1, 1}, "F", 8, 999, "H1"}});
}

// The choice each test starts from. start_id and id_oper are typed texts, so " OP_9 " checks
// trimming. The PDD entries carry a blank-padded drug key and a comma decimal, "12,5", which is
// read as 12.5.
GrouperChoice standard_choice() {
    GrouperChoice c;
    c.group = {"code", "dos"};
    c.max = {"ddn", "sex", "drug_id", "hospital"};
    c.sum = "mg";
    c.start_id = "5";
    c.id_oper = " OP_9 ";
    c.pdd_entries = {{" 8 ", "12,5"}, {"7", "0.00"}};
    return c;
}

}  // namespace

// In numbers: (101, 2023-01-10) sums 100 + 25 = 125 and gets id 5, (101, 2023-03-01) gets 6 with
// 50, and (102, 2023-02-01) gets 7 with 10.
TEST(Grouper, GroupsNumbersInKeyOrderAndSortsLatestDispensingFirst) {
    const auto result = group_dispensing(dispensing(), standard_choice());
    EXPECT_FALSE(result.pdd_warning);
    // id and id_oper come first, then the code group column, the kept max columns, dos, the summed
    // mg and pdd.
    EXPECT_EQ(result.table.column_names(),
              (std::vector<std::string>{"id", "id_oper", "code", "ddn", "sex", "drug_id", "dos", "mg", "pdd"}));
    // ids count up in (code, dos) order, so within code 101 they run backwards; the row
    // without a code is left out; hospital, a max column, is dropped; "0.00" is 0.
    EXPECT_EQ(table_rows(result.table),
              (std::vector<std::vector<std::string>>{
                  {"6", "OP_9", "101", "1950-05-01 00:00:00", "M", "7", "2023-03-01 00:00:00", "50", "0"},
                  {"5", "OP_9", "101", "1950-05-01 00:00:00", "M", "7", "2023-01-10 00:00:00", "125", "0"},
                  {"7", "OP_9", "102", "1960-12-31 00:00:00", "F", " 8 ", "2023-02-01 00:00:00", "10", "12.5"}}));
}

// Each case spoils one field of a fresh standard choice and expects the stop's title and text. A
// call that did not stop yields "" and fails under the case's name.
TEST(Grouper, StoppingChecksShowTheirBox) {
    struct Case {
        const char* name;
        std::function<void(GrouperChoice&)> change;
        std::string stop;
    };
    const std::vector<Case> cases = {
        {"no group", [](GrouperChoice& c) { c.group.clear(); },
         "Attenzione|Seleziona i campi per raggruppamento, massimo e somma."},
        {"no sum", [](GrouperChoice& c) { c.sum.clear(); },
         "Attenzione|Seleziona i campi per raggruppamento, massimo e somma."},
        {"start 0", [](GrouperChoice& c) { c.start_id = "0"; },
         "Attenzione|L'ID Iniziale ('id') deve essere un numero intero positivo."},
        {"start -3", [](GrouperChoice& c) { c.start_id = "-3"; },
         "Attenzione|L'ID Iniziale ('id') deve essere un numero intero positivo."},
        {"start uno", [](GrouperChoice& c) { c.start_id = "uno"; },
         "Attenzione|L'ID Iniziale ('id') deve essere un numero intero positivo."},
        {"blank id_oper", [](GrouperChoice& c) { c.id_oper = "  "; },
         "Attenzione|ID Operazione ('id_oper') non può essere vuoto."},
        {"12a", [](GrouperChoice& c) { c.pdd_entries[0].second = "12a"; },
         "Errore PDD|Il valore PDD inserito per ' 8 ' non è un numero valido."},
        {"no drug column", [](GrouperChoice& c) { c.max = {"ddn", "sex"}; },
         "Errore Colonna|La colonna 'drug_id' non è stata trovata. Assicurati di selezionarla nel Raggruppamento o "
         "nel Max."},
    };
    for (const auto& k : cases) {
        auto choice = standard_choice();
        k.change(choice);
        EXPECT_EQ(stop_of([&] { group_dispensing(dispensing(), choice); }), k.stop) << k.name;
    }
}

// A source column named id, ticked as max, ends in a processing error rather than a check box.
// Only the prefix is compared, because rfind(..., 0) == 0 holds exactly when the text starts with
// it.
TEST(Grouper, AnIdColumnTickedStopsAsAProcessingError) {
    Table t = make_table({"id", "code", "drug_id", "mg"}, {{1, 101, 7, 10}});
    GrouperChoice c;
    c.group = {"code"};
    c.max = {"id", "drug_id"};
    c.sum = "mg";
    const auto stop = stop_of([&] { group_dispensing(t, c); });
    EXPECT_EQ(stop.rfind("Errore di Elaborazione|Si è verificato un errore durante l'aggregazione/trasformazione:\n", 0), 0u)
        << stop;
}

// Columns are found loosely: "dos" finds "dosaggio" and "MG" finds "mg_tot". The output then names
// them dos and mg.
TEST(Grouper, DosaggioServesAsDosAndColumnsAreFoundByName) {
    const Table t = make_table({"code", "dosaggio", "drug_id", "mg_tot"},
                               {{1, 10, "A", 1}, {1, 20, "A", 2}, {2, 5, "B", 4}});
    EXPECT_EQ(find_normalized_column(t, "dos"), 1u);
    EXPECT_EQ(find_normalized_column(t, "MG"), 3u);
    EXPECT_EQ(find_normalized_column(t, "sex"), std::nullopt);
    GrouperChoice c;
    c.group = {"code", "dosaggio"};
    c.max = {"drug_id"};
    c.sum = "mg_tot";
    // Drug A has an empty PDD entry and gets 0, while B has none and gets an empty cell plus a
    // warning naming it. With no start_id or id_oper given, ids start at 1 and the operation is
    // OP_001.
    c.pdd_entries = {{"A", ""}};
    const auto r = group_dispensing(t, c);
    EXPECT_EQ(r.table.column_names(), (std::vector<std::string>{"id", "id_oper", "code", "drug_id", "dos", "mg", "pdd"}));
    EXPECT_EQ(table_rows(r.table), (std::vector<std::vector<std::string>>{{"2", "OP_001", "1", "A", "20", "2", "0"},
                                                                         {"1", "OP_001", "1", "A", "10", "1", "0"},
                                                                         {"3", "OP_001", "2", "B", "5", "4", ""}}));
    ASSERT_TRUE(r.pdd_warning);
    EXPECT_EQ(r.pdd_warning->title, "Attenzione Mappatura PDD");
    EXPECT_EQ(r.pdd_warning->text,
              "Mancano i valori PDD per i seguenti Drug ID nel dizionario fornito:\nB. Verrà assegnato NaN (Not a Number).");
}

// mg is both a max and the sum column, so it appears once and is summed: 3 + 4 = 7, with "n/d"
// adding nothing. There is no dos column, so each row has six cells.
TEST(Grouper, TheSumColumnTickedAsMaxIsSummedAndTextsCountAsNothing) {
    const Table t = make_table({"code", "drug_id", "mg"}, {{1, "A", 3}, {1, "A", "n/d"}, {1, "A", 4}});
    GrouperChoice c;
    c.group = {"code"};
    c.max = {"mg", "drug_id"};
    c.sum = "mg";
    c.pdd_entries = {{"A", "1"}};
    EXPECT_EQ(table_rows(group_dispensing(t, c).table),
              (std::vector<std::vector<std::string>>{{"1", "OP_001", "1", "A", "7", "1"}}));
}

// In converted columns, slash dates and real dates become timestamps, and anything else ("Rossi",
// 5, null) becomes empty; dos keeps its text and number. "03/04/1960" is read month first, while
// "13/04/2023", having no month 13, is read day first.
TEST(Grouper, DateLikeColumnsOfAWorkingCopyBecomeDates) {
    Table t = make_table({"ddn", "Data_fine", "mandatario", "dos"},
                         {{"03/04/1960", "13/04/2023", "Rossi", "03/04/2023"}, {Date{1970, 1, 2}, 5, nullptr, 7}});
    convert_date_like_columns(t);
    EXPECT_EQ(table_rows(t), (std::vector<std::vector<std::string>>{
                                 {"1960-03-04 00:00:00", "2023-04-13 00:00:00", "", "03/04/2023"},
                                 {"1970-01-02 00:00:00", "", "", "7"}}));
}

// The first 40 characters are exactly the list of the four missing columns followed by its two
// line breaks.
TEST(Grouper, LoadNoticesAndPddRows) {
    EXPECT_EQ(required_columns_notice(dispensing()).title, "Successo");
    const auto missing = required_columns_notice(make_table({"code", "mg"}, {}));
    EXPECT_EQ(missing.title, "Campi Mancanti");
    EXPECT_EQ(missing.text.substr(0, 40), "CAMPI MANCANTI: dos, ddn, sex, drug_id\n\n");
    // Drug ids come back distinct, as text, without nulls and sorted as text. So " 8 " (leading
    // blank) precedes "10", and "10" precedes "9". Without a drug_id column the result is empty.
    EXPECT_EQ(*pdd_drugs(make_table({"drug_id"}, {{10}, {"9"}, {nullptr}, {10}, {" 8 "}})),
              (std::vector<std::string>{" 8 ", "10", "9"}));
    EXPECT_FALSE(pdd_drugs(make_table({"farmaco"}, {{1}})));
}

// Columns are right-aligned; a date shows only its day, a missing number shows NaN and a missing
// date shows blanks.
TEST(Grouper, PreviewShowsDatesAsDaysAndMissingDatesEmpty) {
    const Table t = make_table({"code", "dos"}, {{1, Date{2023, 1, 2}}, {nullptr, nullptr}});
    EXPECT_EQ(grouper_preview(t), "code         dos\n   1  2023-01-02\n NaN            ");
}
