// Key normalisation, loading checks and the join check.
#include <gtest/gtest.h>

#include "data/table_join.h"
#include "prep/join_check.h"
#include "prep/key_normalise.h"
#include "prep_test_util.h"
#include "support/make_table.h"

using namespace corvane;
using namespace corvane::prep;
using corvane::test::Date;
using corvane::test::make_table;
using corvane::test::stop_of;

// Blanks are trimmed, leading zeros dropped ("000" leaves "0") and text upper-cased, accents
// included. Whole numbers lose their decimals ("12.0" gives "12"), while texts like "1.50" keep
// their digits. Dates become full timestamps.
TEST(KeyNormalise, KeysAsComparableTexts) {
    const Table t = make_table({"k"}, {{"00123"}, {" 123"}, {123.0}, {"abc"}, {"000"}, {"1.50"}, {"100.00"}, {1.5},
                                      {"12.0"}, {Date{2023, 1, 2}}, {"àb"}});
    const std::vector<std::string> expected = {"123", "123", "123", "ABC", "0", "1.50", "100.00", "1.5", "12",
                                               "2023-01-02 00:00:00", "ÀB"};
    for (std::size_t r = 0; r < t.row_count(); ++r) EXPECT_EQ(robust_normalize(t.at(r, 0)), expected[r]) << r;
    // Only the given column is rewritten, and a null key stays empty.
    const Table n = with_normalized_key(make_table({"k", "v"}, {{"007", 1}, {nullptr, 2}}), 0);
    EXPECT_EQ(n.at(0, 0).as_text(), "7");
    EXPECT_TRUE(n.at(1, 0).empty());
}

// Normalised, Table 1 holds 5 distinct keys (123, ABC, 9, 10, 0) plus a null. Table 2 holds 4
// (123, ABC, 77, 0) plus a null. They share 123, ABC and 0, giving 3 matches.
TEST(JoinCheck, StatisticsAndListsOnNormalisedKeysWithoutMissingKeys) {
    const Table t1 = make_table({"cod", "v"}, {{"00123", 1}, {"abc", 2}, {"9", 3}, {"10", 4}, {nullptr, 5}, {"000", 6}});
    const Table t2 = make_table({"key", "v"}, {{123, "a"}, {"ABC", "b"}, {"ABC", "c"}, {"77", "d"}, {nullptr, "e"}, {0, "f"}});
    const auto j = check_join(t1, t2, "cod", "key");
    EXPECT_EQ(j.stats.total_rows_t1, 6u);
    EXPECT_EQ(j.stats.total_rows_t2, 6u);
    EXPECT_EQ(j.stats.total_t1, 5u);
    EXPECT_EQ(j.stats.total_t2, 4u);
    EXPECT_EQ(j.stats.matches, 3u);
    EXPECT_EQ(j.only_t1, (std::vector<std::string>{"10", "9"}));  // plain text order
    EXPECT_EQ(j.only_t2, (std::vector<std::string>{"77"}));
    EXPECT_EQ(j.stats.only_t1, 2u);
    EXPECT_EQ(j.stats.only_t2, 1u);
    // Table 2's v clashes with Table 1's and gets the _T2 suffix; its key column keeps its name.
    EXPECT_EQ(j.columns_active, (std::vector<std::string>{"cod", "v", "key", "v_T2"}));
    EXPECT_EQ(j.preview.row_count(), 7u);  // "ABC" repeats in Table 2
    EXPECT_FALSE(j.perfect());
    EXPECT_EQ(stop_of([&] { check_join(t1, t2, "cod", ""); }), "Attenzione|Seleziona entrambe le chiavi per il join.");
}

// Joining a table to itself on k gives one column, 2 distinct keys in 3 rows on each side and 2
// matches, that is 100%.
TEST(JoinCheck, APerfectJoinIsReported) {
    const Table t = make_table({"k"}, {{1}, {2}, {2}});
    const auto j = check_join(t, t, "k", "k");
    EXPECT_TRUE(j.perfect());
    EXPECT_EQ(j.columns_active, (std::vector<std::string>{"k"}));
    EXPECT_EQ(join_applied_notice(j.stats).text,
              "Le tabelle sono state collegate perfettamente!\n\n• Tabella 1: 2 chiavi univoche su 3 righe\n"
              "• Tabella 2: 2 chiavi univoche su 3 righe\n• Corrispondenze trovate: 2 (100%)");
}

// A header like "Unnamed: 1" or a bare number is flagged, while "Anno 2024" passes. The second
// argument is the table number shown in the text.
TEST(LoadChecks, SuspiciousHeaders) {
    EXPECT_FALSE(validate_columns(make_table({"code", "Anno 2024"}, {}), 1));
    const auto n = validate_columns(make_table({"code", "Unnamed: 1", "2024"}, {}), 2);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->title, "Intestazioni Invalide");
    EXPECT_EQ(n->text,
              "⚠️ ATTENZIONE: Rilevate intestazioni di colonna non valide nella Tabella 2!\n\nColonne sospette:\n"
              "• Unnamed: 1\n• 2024\n\nAssicurati che tutti i campi abbiano un nome chiaro in Excel evitando celle "
              "vuote o solo numeri nell'intestazione.");
}

// Each of the 13 columns has one empty cell out of three rows (1/3 = 33.3%), and c0 and c1 also
// mix types, making 15 findings. They are listed per column, empties before mixed types, so the
// first 12 end at c9 and the other 3 are summed up in one line.
TEST(LoadChecks, ContentFindingsAreCutAfterTwelve) {
    EXPECT_EQ(validate_data_content(make_table({"a"}, {}), 1)->text,
              "⚠️ La Tabella 1 sembra non contenere dati (0 righe).");
    EXPECT_FALSE(validate_data_content(make_table({"a"}, {{1}, {2}}), 1));
    // 13 columns with one empty cell each and 2 mixed ones: 15 findings.
    std::vector<std::string> names;
    std::vector<test::V> row1, row2, row3;
    for (int c = 0; c < 13; ++c) {
        names.push_back("c" + std::to_string(c));
        row1.emplace_back(nullptr);
        row2.emplace_back(c < 2 ? test::V("x") : test::V(1));
        row3.emplace_back(c == 0 ? test::V(2.5) : c == 1 ? test::V(Date{2023, 1, 1}) : test::V(2));
    }
    const auto n = validate_data_content(make_table(names, {row1, row2, row3}), 2);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->title, "Analisi Dati T2");
    EXPECT_NE(n->text.find("• c0: 1 celle vuote (33.3%)\n• c0: Tipi misti rilevati (testo, numero decimale)\n"
                           "• c1: 1 celle vuote (33.3%)\n• c1: Tipi misti rilevati (testo, data)\n"),
              std::string::npos);
    EXPECT_NE(n->text.find("• c9: 1 celle vuote (33.3%)\n... e altri 3 avvisi\n\nI tipi misti"), std::string::npos)
        << n->text;
    EXPECT_EQ(n->text.rfind("🔍 ANALISI INTEGRITÀ - TABELLA 2\n\nRilevate potenziali criticità:\n", 0), 0u);
}
