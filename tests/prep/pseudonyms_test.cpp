// Pseudonyms in order of first appearance and their dictionary.
#include <gtest/gtest.h>

#include "prep/pseudonyms.h"
#include "prep_test_util.h"
#include "support/make_table.h"

using namespace corvane;
using namespace corvane::prep;
using corvane::test::column_texts;
using corvane::test::make_table;
using corvane::test::stop_of;
using corvane::test::table_rows;

TEST(Pseudonyms, CodesBecomePseudonymsInOrderOfFirstAppearance) {
    struct Case {
        long long start;
        std::vector<std::string> codes;
    };
    const Table t = make_table({"code", "mg"}, {{"A", 1}, {"B", 2}, {"A", 3}, {nullptr, 4}, {"C", 5}});
    const std::vector<Case> cases = {{1000, {"X1000Y", "X1001Y", "X1000Y", "", "X1002Y"}},
                                     {-2, {"X-2Y", "X-1Y", "X-2Y", "", "X0Y"}}};
    for (const auto& k : cases) {
        const auto r = pseudonymise(t, k.start);
        EXPECT_EQ(column_texts(r.table, "code"), k.codes) << k.start;
        EXPECT_EQ(column_texts(r.table, "mg"), column_texts(t, "mg"));
    }
    const auto r = pseudonymise(t, 1000);
    EXPECT_EQ(r.dictionary.column_names(), (std::vector<std::string>{"code_originale", "code_trasformato"}));
    EXPECT_EQ(table_rows(r.dictionary), (std::vector<std::vector<std::string>>{
                                            {"A", "X1000Y"}, {"B", "X1001Y"}, {"C", "X1002Y"}}));
    EXPECT_EQ(column_texts(t, "code")[0], "A");  // the input is left as it was
}

// One patient whose code is the number 1001 in one row and the text "1001" (blanks around) in
// another keeps one pseudonym; codes are told apart as clean_id tells them apart.
TEST(Pseudonyms, TheNumber1001AndTheText1001AreOneCode) {
    const auto r = pseudonymise(make_table({"code"}, {{1001}, {" 1001 "}, {1001.0}, {"a1001"}, {"A1001"}}), 1);
    EXPECT_EQ(column_texts(r.table, "code"), (std::vector<std::string>{"X1Y", "X1Y", "X1Y", "X2Y", "X3Y"}));
    ASSERT_EQ(r.dictionary.row_count(), 3u);
    EXPECT_TRUE(r.dictionary.at(0, 0).is_number());  // the code as first read
}

TEST(Pseudonyms, RefusesACodeColumnNotNamedExactlyCodeAndABadStart) {
    for (const char* name : {"Code", "code ", "CODE"})
        EXPECT_EQ(stop_of([&] { pseudonymise(make_table({name}, {{"A"}}), 1); }),
                  "Attenzione|Nessun file caricato o colonna 'code' mancante.")
            << name;
    EXPECT_EQ(parse_pseudo_start(" -2 "), -2);
    for (const char* bad : {"", "1.5", "mille"})
        EXPECT_EQ(stop_of([&] { parse_pseudo_start(bad); }), "Errore|Inserire un numero iniziale valido.") << bad;
}
