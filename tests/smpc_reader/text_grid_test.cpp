/*
 * Checks the plain-text grid drawn for a reactions table, whose columns are each as wide as the
 * widest header or cell line, with one space on each side. It also checks the block that follows
 * the section text in the preview.
 */
#include <gtest/gtest.h>

#include "smpc_reader/text_grid.h"

using namespace corvane::smpc;

// Widths count characters, not UTF-8 bytes: "è rara" fills six places, like "comune". The "N"
// column holds only numbers and is right-aligned; the text columns are left-aligned.
TEST(TextGrid, ShapeAndAlignment) {
    ReactionsTable t;
    t.columns = {"Reazione", "N", "Nota"};
    t.rows = {{"Nausea", "12", "comune"}, {"Cefalea", "3.5", "è rara"}};
    const char* want =
        "+----------+-----+--------+\n"
        "| Reazione |   N | Nota   |\n"
        "|----------+-----+--------|\n"
        "| Nausea   |  12 | comune |\n"
        "| Cefalea  | 3.5 | è rara |\n"
        "+----------+-----+--------+";
    EXPECT_EQ(text_grid(t), QString::fromUtf8(want));
}

TEST(TextGrid, EmptyTextMakesAColumnText) {
    ReactionsTable t;
    t.columns = {"N"};
    t.rows = {{"1"}, {""}};
    EXPECT_EQ(text_grid(t), "+---+\n| N |\n|---|\n| 1 |\n|   |\n+---+");
}

// A line break splits a cell over several grid lines, and the column width follows the longest of
// them (7, for "FANTA-1"). An absent cell prints as blanks.
TEST(TextGrid, AbsentCellsAndLineBreaks) {
    std::vector<std::vector<std::optional<QString>>> rows = {
        {QString("Studio\nFANTA-1"), std::nullopt},
        {std::nullopt, QString("10")},
    };
    const char* want =
        "+---------+----+\n"
        "| 0       |  1 |\n"
        "|---------+----|\n"
        "| Studio  |    |\n"
        "| FANTA-1 |    |\n"
        "|         | 10 |\n"
        "+---------+----+";
    EXPECT_EQ(text_grid({"0", "1"}, rows), want);
}

TEST(TextGrid, BlockAfterTheSectionText) {
    ReactionsTable t;
    t.columns = {"A"};
    t.rows = {{"x"}};
    const QString bar(60, QChar(0x2550));
    EXPECT_EQ(reactions_grid_block(t),
              "\n\n" + bar + "\n   TABELLA REAZIONI AVVERSE (Formato Testuale)\n" + bar + "\n\n" + text_grid(t));
    EXPECT_EQ(preview_box_text("testo", t), "testo" + reactions_grid_block(t));
    EXPECT_EQ(preview_box_text("testo", std::nullopt), "testo");
}
