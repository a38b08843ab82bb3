// Group-by, distinct values and joins over the table engine.
#include <gtest/gtest.h>

#include "data/table_group.h"
#include "data/table_join.h"
#include "data/value_text.h"
#include "support/make_table.h"

using namespace corvane;
using corvane::test::Date;
using corvane::test::make_table;

namespace {

std::vector<std::string> texts(const std::vector<Cell>& cells) {
    std::vector<std::string> out;
    for (const auto& c : cells) out.push_back(text_form(c));
    return out;
}

std::vector<std::vector<std::string>> rows(const Table& t) {
    std::vector<std::vector<std::string>> out;
    for (std::size_t r = 0; r < t.row_count(); ++r) {
        out.emplace_back();
        for (std::size_t c = 0; c < t.column_count(); ++c) out.back().push_back(text_form(t.at(r, c)));
    }
    return out;
}

}  // namespace

// Row 2 lacks a code and row 5 lacks a dos, so neither joins a group. The other four rows form
// three groups, sorted by code and then by dos.
TEST(TableGroup, GroupsAscendByEachKeyInTurnAndLeaveOutMissingKeys) {
    const Table t = make_table({"code", "dos", "mg"}, {{"B", 2, 10},
                                                      {"A", 5, 1},
                                                      {nullptr, 1, 99},
                                                      {"B", 1, 3},
                                                      {"A", 5, 2},
                                                      {"A", nullptr, 50}});
    const Grouping g = group_rows(t, {0, 1});
    ASSERT_EQ(g.group_count(), 3u);
    // For each group, in sorted order, first_row holds the earliest row of that group: (A,5) first
    // appears at row 1, (B,1) at row 3 and (B,2) at row 0.
    EXPECT_EQ(g.first_row, (std::vector<std::size_t>{1, 3, 0}));  // (A,5) (B,1) (B,2)
    EXPECT_EQ(g.group_of_row[2], Grouping::npos);
    EXPECT_EQ(g.group_of_row[5], Grouping::npos);
    // These are the mg sums per group: rows 1 and 4 give 1+2=3, row 3 gives 3 and row 0 gives 10.
    // Rows 2 and 5 add to no group.
    EXPECT_EQ(group_sum(t.column(2).cells, g), (std::vector<double>{3, 3, 10}));
    // members lists the rows of each group in ascending order.
    EXPECT_EQ(g.members()[0], (std::vector<std::size_t>{1, 4}));
}

TEST(TableGroup, ExtremesSkipMissingValuesAndSumsCountOnlyNumbers) {
    const Table t = make_table({"k", "v"}, {{1, 3}, {1, nullptr}, {1, 7}, {2, nullptr}, {3, "x"}, {3, 4}});
    const Grouping g = group_rows(t, {0});
    // Key 2 holds only a missing value, so its max and min are empty cells and its sum is 0. Key 3
    // mixes "x" and 4: max gives "x" and min gives 4, while the sum counts only the 4.
    EXPECT_EQ(texts(group_max(t.column(1).cells, g)), (std::vector<std::string>{"7", "", "x"}));
    EXPECT_EQ(texts(group_min(t.column(1).cells, g)), (std::vector<std::string>{"3", "", "4"}));
    EXPECT_EQ(group_sum(t.column(1).cells, g), (std::vector<double>{10, 0, 4}));
}

TEST(TableGroup, DistinctValuesKeepFirstAppearanceAndTellNumbersFromTexts) {
    // The number 12 and the text "12" print alike but stay two values. 12 and 12.0 count as one.
    // The repeated "A" is dropped, leaving A, B, 12 and "12" in order of first appearance.
    const Table t = make_table({"k", "v"}, {{1, "A"}, {1, "B"}, {1, "A"}, {1, 12}, {1, "12"}, {1, 12.0}, {2, nullptr}});
    const Grouping g = group_rows(t, {0});
    const auto values = group_distinct_values(t.column(1).cells, g);
    EXPECT_EQ(texts(values[0]), (std::vector<std::string>{"A", "B", "12", "12"}));
    // The only value under key 2 is missing, so that group has no distinct values.
    EXPECT_EQ(group_distinct_count(t.column(1).cells, g), (std::vector<std::size_t>{4, 0}));
    // Over the whole column the missing cell is not counted either, so the same four values
    // remain.
    EXPECT_EQ(distinct_values(t.column(1).cells).size(), 4u);
}

TEST(TableGroup, AChosenOrderReplacesTheNaturalOne) {
    const Table t = make_table({"k"}, {{"b"}, {"a"}, {"c"}});
    // The order function gets the distinct key values and returns them in the order the groups
    // should take. Here it sorts descending by text, giving c, b, a, whose first rows are 2, 0 and
    // 1.
    const Grouping g = group_rows(t, {0}, [](std::vector<Cell> v) {
        std::sort(v.begin(), v.end(), [](const Cell& a, const Cell& b) { return b.as_text() < a.as_text(); });
        return v;
    });
    EXPECT_EQ(g.first_row, (std::vector<std::size_t>{2, 0, 1}));
}

TEST(TableJoin, LeftAndInnerJoinsRepeatRowsPerMatchAndMissingKeysMatchNothing) {
    const Table left = make_table({"key", "a"}, {{"1", "x"}, {"2", "y"}, {nullptr, "z"}, {"1", "w"}});
    const Table right = make_table({"key", "a", "b"}, {{"1", "r1", 10}, {"1", "r2", 20}, {nullptr, "rn", 30}});
    // The left key "1" matches two right rows, so each left "1" row is repeated per match, in the
    // right table's row order. "2" and the missing key find no match and get empty right-hand
    // cells. The missing key on the right does not match the one on the left.
    const Table l = join_tables(left, right, 0, 0, JoinKind::Left, "_T2");
    // The right key column shares the left key's name and is left out. The right "a" clashes with
    // a left column and takes the suffix.
    EXPECT_EQ(l.column_names(), (std::vector<std::string>{"key", "a", "a_T2", "b"}));
    EXPECT_EQ(rows(l), (std::vector<std::vector<std::string>>{{"1", "x", "r1", "10"},
                                                              {"1", "x", "r2", "20"},
                                                              {"2", "y", "", ""},
                                                              {"", "z", "", ""},
                                                              {"1", "w", "r1", "10"},
                                                              {"1", "w", "r2", "20"}}));
    const Table i = join_tables(left, right, 0, 0, JoinKind::Inner, "_T2");
    // An inner join keeps only the four matched rows.
    EXPECT_EQ(i.row_count(), 4u);
}

TEST(TableJoin, KeysWithDifferentNamesAreBothKept) {
    const Table left = make_table({"id", "v"}, {{1, "x"}});
    const Table right = make_table({"codice", "id"}, {{1, "r"}});
    // The keys have different names, so both key columns are kept. The right "id" clashes with the
    // left key's name and takes the suffix.
    EXPECT_EQ(joined_column_names(left, right, 0, 0, "_T2"), (std::vector<std::string>{"id", "v", "codice", "id_T2"}));
    // join_tables names its columns exactly as joined_column_names predicts.
    EXPECT_EQ(join_tables(left, right, 0, 0, JoinKind::Left, "_T2").column_names(),
              joined_column_names(left, right, 0, 0, "_T2"));
}
