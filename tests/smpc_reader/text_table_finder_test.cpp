/*
 * Checks tables found from text alone. aligned_page puts each cell in its own fragment, with rows
 * on baselines 12 points apart starting at 100 and column left sides at 50, 150 and 250, so column
 * and row edges come only from how the words line up.
 */
#include <gtest/gtest.h>

#include "smpc_reader/text_table_finder.h"
#include "synthetic_page.h"

using namespace corvane::smpc;
using namespace corvane::smpc::testing;

namespace {

// Rows 12 points apart, three left-aligned columns.
PdfPage aligned_page(const std::vector<std::vector<std::string>>& cells) {
    PdfPage page;
    int f = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        double baseline = 100 + 12.0 * static_cast<double>(i);
        for (std::size_t j = 0; j < cells[i].size(); ++j)
            put_text(page, cells[i][j], 50 + 100.0 * static_cast<double>(j), baseline, f++);
    }
    return page;
}

}  // namespace

TEST(TextTableFinder, ColumnsFromAlignedWords) {
    std::vector<std::vector<std::string>> cells = {
        {"Studio", "HR", "Mediana"},
        {"FANTA-1", "0,72", "14,2"},
        {"FANTA-2", "0,81", "11,0"},
        {"FANTA-3", "0,90", "9,5"},
    };
    auto tables = find_text_tables(aligned_page(cells));
    ASSERT_EQ(tables.size(), 1u);
    const auto& rows = tables[0].rows;
    ASSERT_EQ(rows.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(rows[i].size(), 3u);
        // value_or lets a missing cell show as "<absent>" in the failure message instead of
        // throwing.
        for (std::size_t j = 0; j < 3; ++j) EXPECT_EQ(rows[i][j].value_or("<absent>"), cells[i][j]) << i << "," << j;
    }
}

TEST(TextTableFinder, EdgesFromAlignment) {
    PdfPage page = aligned_page({{"a", "bb"}, {"c", "dd"}, {"e", "ff"}});
    auto words = build_words(page.chars);
    TextTableSettings s;
    auto v = vertical_text_edges(words, s);
    // Left sides at 50 and 150, plus the right side of the text.
    ASSERT_EQ(v.size(), 3u);
    EXPECT_DOUBLE_EQ(v[0].pos, 50);
    EXPECT_DOUBLE_EQ(v[1].pos, 150);
    // 160 is 150 plus two 5-point characters: the right side shared by "bb", "dd" and "ff".
    EXPECT_DOUBLE_EQ(v[2].pos, 160);
    auto h = horizontal_text_edges(words, s);
    EXPECT_EQ(h.size(), 6u);  // top and bottom of each of the three lines
    // Each horizontal edge spans all the text, from the first column's left side to the last
    // column's right side.
    for (const Edge& e : h) {
        EXPECT_DOUBLE_EQ(e.start, 50);
        EXPECT_DOUBLE_EQ(e.end, 160);
    }
    // Fewer than three words aligned: no vertical edge.
    EXPECT_TRUE(vertical_text_edges(build_words(aligned_page({{"a", "bb"}, {"c", "ddd"}}).chars), s).empty());
}
