/*
 * Tests the reaction filter helpers against a four-row table and a short text box. It covers
 * literal, case-insensitive hit finding, and the label and counts that run_reaction_filter reports
 * for one search field. It also checks wrap-around stepping through hits with navigate_match, and
 * which rows visible_rows keeps when three fields apply at once. Queries are trimmed before use. A
 * one-character query searches no text, yet it still filters table rows.
 */
#include <gtest/gtest.h>

#include "smpc_reader/reaction_filters.h"

using namespace corvane::smpc;

namespace {

// Row 1 has an empty class cell, and "Vomito (grave)" has brackets, so a literal match of
// "(grave)" can be checked against table cells as well as text.
ReactionsTable sample_table() {
    ReactionsTable t;
    t.columns = {"Classe", "Frequenza", "Reazione"};
    t.rows = {
        {"Patologie gastrointestinali", "Molto comune", "Nausea, diarrea"},
        {"", "Comune", "Vomito (grave)"},
        {"Patologie del sistema nervoso", "Comune", "Cefalea"},
        {"Esami diagnostici", "Non nota", "Aumento della lipasi"},
    };
    return t;
}

}  // namespace

TEST(ReactionFilters, HitsAreCaseInsensitiveLiteralAndNeverOverlap) {
    struct Case {
        const char* text;
        const char* query;
        // Hits are start offsets into the text.
        std::vector<qsizetype> hits;
    } cases[] = {
        {"Nausea e NAUSEA, nausea", "nausea", {0, 9, 17}},
        {"aaaa", "aa", {0, 2}},
        {"vomito (grave) e grave", "(grave)", {7}},
        {"1.5 e 105", "1.5", {0}},
        {"niente", "xyz", {}},
        {"Perché PERCHÉ", "perché", {0, 7}},
    };
    // In "aaaa" with "aa", the search resumes after each hit's end, so the overlapping hit at 1 is
    // skipped. "1.5" not matching "105" shows the dot is a plain character.
    for (const auto& c : cases) EXPECT_EQ(find_hits(QString::fromUtf8(c.text), QString::fromUtf8(c.query)), c.hits) << c.query;
}

TEST(ReactionFilters, LabelsAndRowCounts) {
    std::optional<ReactionsTable> table = sample_table();
    // "nausea" occurs three times here, once on the second line, which gives 3T. Only table row 0
    // holds it, which gives 1R.
    const QString box = "Nausea e vomito. Nausea grave.\n| Nausea, diarrea |";
    struct Case {
        const char* field;
        const char* label;
        std::size_t hits;
        int rows;
    } cases[] = {
        {"  NAUSEA ", "[3T|1R]", 3, 1},
        {"comune", "[0T|3R]", 0, 3},   // "Molto comune" and "Comune" rows; not in the text
        {"(grave)", "[0T|1R]", 0, 1},
        {"n", "[0/0]", 0, 0},          // one character: no search
        {"   ", "[0/0]", 0, 0},
        {"", "[0/0]", 0, 0},
    };
    for (const auto& c : cases) {
        // The label reads "[nT|mR]", with n text hits and m matching rows. It reads "[0/0]" when
        // the trimmed field is shorter than two characters and nothing is searched.
        FilterOutcome o = run_reaction_filter(box, table, QString::fromUtf8(c.field));
        EXPECT_EQ(o.label, QString::fromUtf8(c.label)) << c.field;
        EXPECT_EQ(o.hits.size(), c.hits) << c.field;
        EXPECT_EQ(o.rows, c.rows) << c.field;
    }
    // Without a reactions table the rows count 0.
    EXPECT_EQ(run_reaction_filter(box, std::nullopt, "nausea").label, "[3T|0R]");
    // hit_length is the length of the trimmed query, so "nausea" gives 6.
    EXPECT_EQ(run_reaction_filter(box, table, "nausea").hit_length, 6);
}

TEST(ReactionFilters, NavigationWrapsAround) {
    std::vector<qsizetype> hits = {4, 20, 33};
    // Current index -1 with step +1 lands on the first hit. The length 6 comes from the trimmed "
    // Nausea ", and the label shows the 1-based position out of 3 hits and the row count passed
    // in.
    auto f = navigate_match(hits, -1, +1, " Nausea ", 2);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->index, 0);
    EXPECT_EQ(f->position, 4);
    EXPECT_EQ(f->length, 6);
    EXPECT_EQ(f->label, "[1/3T|2R]");
    // From index 1, one step forward reaches index 2, which the label shows as 3/3.
    EXPECT_EQ(navigate_match(hits, 1, +1, "x", 0)->label, "[3/3T|0R]");
    EXPECT_EQ(navigate_match(hits, 2, +1, "x", 0)->index, 0);  // after the last hit, the first
    EXPECT_EQ(navigate_match(hits, 0, -1, "x", 0)->index, 2);
    // With no hits there is nothing to move to, so the result is empty.
    EXPECT_FALSE(navigate_match({}, -1, +1, "x", 0));
}

TEST(ReactionFilters, VisibleRowsMatchAnyField) {
    ReactionsTable t = sample_table();
    using Fields = std::array<QString, kReactionFilters>;
    struct Case {
        Fields fields;
        std::vector<std::size_t> rows;
    } cases[] = {
        {{"", "", ""}, {0, 1, 2, 3}},
        {{" ", "", ""}, {0, 1, 2, 3}},
        {{"CEFALEA", "", ""}, {2}},
        {{"cefalea", "", "vomito"}, {1, 2}},  // rows matching either filter, in table order
        {{"z", "", ""}, {}},                  // one character already filters rows
        {{"", "(grave)", ""}, {1}},
        {{"lipasi", "nausea", "cefalea"}, {0, 2, 3}},
    };
    // Blank fields keep every row. Otherwise a row stays if any non-blank field matches any of its
    // cells, and rows come back in table order. For example, "lipasi", "nausea" and "cefalea" keep
    // rows 3, 0 and 2, returned as {0, 2, 3}.
    for (const auto& c : cases) EXPECT_EQ(visible_rows(t, c.fields), c.rows) << c.fields[0].toStdString();
}
