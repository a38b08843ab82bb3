// Consolidation: the working table, column kinds of the extremes, figures and their order.
#include <gtest/gtest.h>

// Choices are written with designated initialisers; the lists left out are empty.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "data/dates.h"
#include "prep/column_kinds.h"
#include "prep/consolidation.h"
#include "prep_test_util.h"
#include "support/make_table.h"

using namespace corvane;
using namespace corvane::prep;
using corvane::test::Date;
using corvane::test::make_table;
using corvane::test::stop_of;
using corvane::test::table_rows;

// Each case puts its values in the second column beside a group column holding 1 in every row.
// Consolidation therefore yields one row, whose second cell is that column's maximum. The same
// cells also go to extremes_kind, which must report the case's kind.
TEST(ColumnKinds, ExtremesColumnsTakeTheirKindFromTheirValues) {
    struct Case {
        const char* name;
        std::string column;
        std::vector<test::V> values;
        ValueKind kind;
        std::string max;
    };
    // Numbers set the kind only when they are frequent enough. With 7 numbers in 10 values the
    // column stays Text, so "9" beats "10" and "1c" in text order. With 4 in 5, where the string
    // "11" counts as a number, the column is Number with 11 as its maximum. Day-first texts read
    // as dates, so 05/03/2023 is 5 March.
    const std::vector<Case> cases = {
        {"date-named texts read day first", "Data inizio", {"05/03/2023", "12/11/2023"}, ValueKind::Date,
         "2023-11-12 00:00:00"},
        {"date-named, half parse", "data", {"05/03/2023", "boh"}, ValueKind::Date, "2023-03-05 00:00:00"},
        {"70% numbers compared as text", "valore", {9, 10, 8, 7, 6, 5, 4, "a", "b", "c"}, ValueKind::Text, "c"},
        {"70% numbers, no text above 9", "valore", {9, 10, 8, 7, 6, 5, 4, "1a", "1b", "1c"}, ValueKind::Text, "9"},
        {"80% numbers", "valore", {9, 10, "11", 7, "x"}, ValueKind::Number, "11"},
        {"dates already", "quando", {Date{2020, 1, 1}, nullptr}, ValueKind::Date, "2020-01-01 00:00:00"},
        {"day-first dates in any column", "inizio", {"01/02/2020", "03/01/2020", "2020-05-01", "x", "02/02/2020"},
         ValueKind::Date, "2020-05-01 00:00:00"},
        {"all missing", "vuoto", {nullptr, nullptr}, ValueKind::Text, ""},
    };
    for (const auto& k : cases) {
        std::vector<std::vector<test::V>> rows;
        for (const auto& v : k.values) rows.push_back({1, v});
        Table t = make_table({"g", k.column}, rows);
        auto out = consolidate(t, ConsolidateChoice{.group = {"g"}, .extremes = {k.column}});
        Table pool;
        EXPECT_EQ(extremes_kind(k.column, t.column(1).cells, pool).kind, k.kind) << k.name;
        EXPECT_EQ(table_rows(out)[0][1], k.max) << k.name;
    }
}

// In group x, b holds 1, 2 and "n/d": MAX 2, MIN 1, sum 3, with the text left out. c holds only
// text and sums to 0. a's A, B, A gives 2 distinct values, listed once each. The row with no group
// value is absent, and y's missing b leaves MAX and MIN empty but sums to 0.
TEST(Consolidation, FiguresNamedAndOrderedBySourceColumn) {
    const Table t = make_table({"g", "a", "b", "c"}, {{"x", "A", 1, "t"},
                                                     {"x", "B", 2, "u"},
                                                     {"x", "A", "n/d", "t"},
                                                     {nullptr, "Z", 100, "z"},
                                                     {"y", "C", nullptr, nullptr}});
    ConsolidateChoice c;
    c.group = {"g"};
    c.extremes = {"b"};
    c.do_min = true;
    c.sum = {"b", "c"};
    c.unique = {"a"};
    c.multi = {"a"};
    const Table out = consolidate(t, c);
    // Columns follow the kind of operation: the group, MAX, MIN, the sums in the order chosen, the
    // distinct count, the value count, then the value list.
    EXPECT_EQ(out.column_names(),
              (std::vector<std::string>{"g", "b_MAX", "b_MIN", "b_SOMMA", "c_SOMMA", "a_CONTEGGIO_UNICI",
                                        "a_CONTEGGIO_VALORI", "a_ELENCO_VALORI"}));
    EXPECT_EQ(table_rows(out), (std::vector<std::vector<std::string>>{{"x", "2", "1", "3", "0", "2", "2", "A, B"},
                                                                     {"y", "", "", "0", "0", "1", "1", "C"}}));
}

// stop_of gives the stop's title and text joined by a bar, or an empty string when the call
// returns normally.
TEST(Consolidation, ChoicesThatStop) {
    EXPECT_EQ(stop_of([] { check_consolidate_choice({.extremes = {"a"}}); }),
              "Attenzione|Seleziona almeno un campo per il raggruppamento.");
    EXPECT_EQ(stop_of([] { check_consolidate_choice({.group = {"a"}}); }),
              "Attenzione|Seleziona almeno un'operazione su uno o più campi.");
    // A choice with extremes but do_max off passes this check, yet consolidating with it stops
    // with a processing error.
    EXPECT_EQ(stop_of([] { check_consolidate_choice({.group = {"a"}, .extremes = {"b"}, .do_max = false}); }), "");
    EXPECT_EQ(stop_of([] { check_join_keys("k", ""); }),
              "Attenzione|Devi configurare ed applicare il Join se hai caricato due tabelle.");
    const Table t = make_table({"a", "b"}, {{1, 2}});
    const auto stop = stop_of([&] { consolidate(t, {.group = {"a"}, .extremes = {"b"}, .do_max = false}); });
    EXPECT_EQ(stop.rfind("Errore|Errore durante l'elaborazione: ", 0), 0u) << stop;
}

// Keys match by value: "001" meets 1 and "2" meets "02", leaving "3" as Table 1's one unmatched
// key, and the null key is not counted. Code 1 meets two rows of Table 2, so its mg 10 is
// repeated, sums to 20 and lists "A, B". The left join keeps 3 with sum 1 and an empty list, and
// the inner join drops it.
TEST(Consolidation, JoinRepeatsRowsForRepeatedKeysAndInnerDropsUnmatched) {
    const Table t1 = make_table({"code", "mg"}, {{"001", 10}, {"2", 5}, {"3", 1}, {nullptr, 7}});
    const Table t2 = make_table({"code", "reparto"}, {{1, "A"}, {1, "B"}, {"02", "C"}});
    EXPECT_EQ(unmatched_t1_keys(t1, t2, "code", "code"), 1u);
    EXPECT_EQ(incomplete_join_question(1),
              "Rilevati 1 record nella Tabella 1 senza corrispondenza nella Tabella 2.\n\nVuoi includerli comunque "
              "nell'esportazione?\n(Scegliendo 'No' verranno esportati solo i record presenti in entrambe le tabelle).");
    const ConsolidateChoice c{.group = {"code"}, .sum = {"mg"}, .multi = {"reparto"}};
    const Table left = consolidate(working_table(t1, &t2, "code", "code", JoinKind::Left), c);
    EXPECT_EQ(table_rows(left), (std::vector<std::vector<std::string>>{{"1", "20", "2", "A, B"},
                                                                      {"2", "5", "1", "C"},
                                                                      {"3", "1", "0", ""}}));
    const Table inner = consolidate(working_table(t1, &t2, "code", "code", JoinKind::Inner), c);
    EXPECT_EQ(inner.row_count(), 2u);
}

// Data, holding a date, is marked as a date column. Data_CONTEGGIO_UNICI holds counts and is not
// marked, though its name starts with Data. The proposed name drops the folder and adds the
// consolidato_ prefix.
TEST(Consolidation, DateColumnsAndTheProposedFileName) {
    const Table t = make_table({"Data", "Data_CONTEGGIO_UNICI", "n"}, {{Date{2023, 1, 1}, 3, 1}, {nullptr, 1, 2}});
    EXPECT_EQ(date_columns(t), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(consolidated_file_name("/tmp/x/tabella.xlsx"), "consolidato_tabella.xlsx");
    EXPECT_EQ(consolidated_file_name(""), "consolidato.xlsx");
}
