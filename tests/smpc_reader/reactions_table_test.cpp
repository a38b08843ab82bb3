/*
 * Tests the helpers that turn raw table rows into a ReactionsTable. They decide whether a raw
 * table lists adverse reactions, stack several tables into one padded grid, choose the header row,
 * reject rows with too little text, and build the final table. A RawCell is an optional string,
 * and the cases keep an absent cell apart from an empty text. The build test traces the whole
 * path: stacking, header choice, column naming, dropping invalid rows, and turning absent cells
 * into empty text.
 */
#include <gtest/gtest.h>

#include "smpc_reader/reactions_table.h"

using namespace corvane::smpc;

namespace {

// X is an absent cell, unlike t(""), which is present but empty.
const RawCell X = std::nullopt;  // absent
RawCell t(const char* s) { return QString::fromUtf8(s); }

}  // namespace

TEST(ReactionsTable, WhichTablesAreKept) {
    struct Case {
        const char* name;
        RawTable table;
        bool kept;
    } cases[] = {
        {"empty", {}, false},
        {"one row", {{t("Frequenza"), t("Reazione")}}, false},
        {"keyword in any case", {{t("FREQUENZA"), t("b")}, {t("c"), t("d")}}, true},
        {"keyword inside a word", {{t("a"), t("b")}, {t("c"), t("Non comune")}}, true},
        {"avvers", {{t("Eventi avversi"), X}, {t("c"), t("d")}}, true},
        {"patologie", {{t("a"), t("b")}, {t("Patologie cardiache"), X}}, true},
        {"no keyword", {{t("Studio"), t("HR")}, {t("FANTA-1"), t("0,72")}}, false},
        {"English", {{t("Frequency"), t("Adverse reaction")}, {t("Common"), t("nausea")}}, false},
    };
    // A table needs at least two rows and a keyword found case-insensitively, even inside a word,
    // in any cell. The "English" case shows that English headings alone do not count.
    for (const auto& c : cases) EXPECT_EQ(is_reaction_table(c.table), c.kept) << c.name;
}

TEST(ReactionsTable, StackingPadsNarrowTablesAndDropsAbsentRows) {
    RawTable a = {{t("a"), t("b")}, {X, X}};
    RawTable b = {{t("c"), t("d"), t("e")}};
    // Table a has two columns and b has three. a's all-absent row is dropped, and a's remaining
    // row is padded with an absent cell to the widest width.
    RawTable s = stack_tables({a, b});
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0], (RawRow{t("a"), t("b"), X}));
    EXPECT_EQ(s[1], (RawRow{t("c"), t("d"), t("e")}));
}

TEST(ReactionsTable, HeaderRowChoice) {
    struct Case {
        RawTable rows;
        std::size_t header;
    } cases[] = {
        {{{t("a"), t("b"), t("c")}, {t("d"), t("e"), t("f")}}, 0},
        {{{t("Titolo"), X, X}, {t("d"), t("e"), t("f")}}, 1},   // 2 of 3 absent
        {{{t("a"), X, t("c"), X}, {t("d"), t("e"), t("f"), t("g")}}, 0},  // 2 of 4: not more than half
        {{{t(""), t(""), t("")}, {t("d"), t("e"), t("f")}}, 0},  // empty texts are not absent
    };
    // Row 0 is skipped as a title only when more than half of its cells are absent. So 2 of 3
    // moves the header to row 1, while 2 of 4 keeps row 0.
    for (const auto& c : cases) EXPECT_EQ(header_row_index(c.rows), c.header);
}

TEST(ReactionsTable, ValidRows) {
    struct Case {
        QStringList cells;
        bool valid;
    } cases[] = {
        {{"ab", ""}, false},   {{"a", "b", "c"}, true}, {{"12", "3"}, false}, {{"", "", ""}, false},
        {{" a", "b "}, false}, {{"1", "a", "2"}, true}, {{"è", "à", ""}, false}, {{"è", "à", "ò"}, true},
    };
    // The cases reject rows with too little text or with digits only, while accented letters count
    // like any other character.
    for (const auto& c : cases) EXPECT_EQ(is_valid_row(c.cells), c.valid) << c.cells.join('|').toStdString();
}

TEST(ReactionsTable, BuildNamesColumnsFromTheHeaderRow) {
    // The title row is mostly absent, so the header is row 1. Its line break becomes a blank, and
    // its empty and absent cells are named Colonna_1 and Colonna_2 by position.
    RawTable first = {
        {t("Tabella 2: reazioni"), X, X},  // a title spanning the table
        {t("Classificazione per sistemi e\norgani"), t(""), X},
        {t("Patologie\ngastrointestinali"), t("Comune"), t("• Nausea*")},
        {X, t("Raro"), t("Colite")},
        {t("12"), t("3"), X},              // digits only
        {t("ab"), X, X},                   // too short
    };
    RawTable second = {{t("Infezioni"), t("Comune")}, {t("Patologie endocrine"), t("Raro")}};
    // The digits-only row and the "ab" row are dropped. Bullets and footnote marks are stripped
    // from cells, and the second table's two-column rows are padded with empty text.
    auto table = build_reactions_table({first, second});
    ASSERT_TRUE(table);
    EXPECT_EQ(table->columns, (QStringList{"Classificazione per sistemi e organi", "Colonna_1", "Colonna_2"}));
    ASSERT_EQ(table->rows.size(), 4u);
    EXPECT_EQ(table->rows[0], (QStringList{"Patologie gastrointestinali", "Comune", "Nausea"}));
    EXPECT_EQ(table->rows[1], (QStringList{"", "Raro", "Colite"}));
    EXPECT_EQ(table->rows[2], (QStringList{"Infezioni", "Comune", ""}));
    EXPECT_EQ(table->rows[3], (QStringList{"Patologie endocrine", "Raro", ""}));
}

TEST(ReactionsTable, SingleRowKeepsItsDataAndPositionalNames) {
    RawTable only = {{t("Patologie"), t("Comune"), t("Nausea")}, {X, X, X}};
    // After the all-absent row is dropped, only one row is left. It stays as data, and the columns
    // are named by index.
    auto table = build_reactions_table({only});
    ASSERT_TRUE(table);
    EXPECT_EQ(table->columns, (QStringList{"0", "1", "2"}));
    ASSERT_EQ(table->rows.size(), 1u);
    EXPECT_EQ(table->rows[0][2], "Nausea");
    // With no raw tables there is no table at all.
    EXPECT_FALSE(build_reactions_table({}));
}

TEST(ReactionsTable, ConvertsFinderRows) {
    std::vector<TableRow> rows = {{std::string("Perché"), std::nullopt}};
    // Accented text survives the conversion from std::string, and a missing cell stays absent.
    RawTable raw = to_raw(rows);
    EXPECT_EQ(raw[0][0], t("Perché"));
    EXPECT_FALSE(raw[0][1].has_value());
}
