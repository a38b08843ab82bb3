/*
 * Tests format_val, which turns a cell into the value written to an export plus a flag saying
 * whether it is numeric. Also tests the tag, export style and screen style of each ADR category.
 * get_row_style falls back to the Default style for a row with no entry in row_highlights.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "pharmacovigilance/adr_export_values.h"
#include "support/make_table.h"

using namespace corvane;

TEST(AdrExportValues, FormatVal) {
    Table t;
    struct Case {
        Cell in;
        bool is_number;
        std::string out;  // str()
    };
    // Empty cells, NaN and the text "NaN" all become the number 0, while a blank-only text stays
    // text. Numbers are cut toward zero, so 12.7 gives 12 and -3.9 gives -3. Numeric text is
    // trimmed and parsed first, so "1e3" gives 1000. Marker words and dates stay text.
    const std::vector<Case> cases = {
        {Cell(), true, "0"},
        {Cell::number(std::nan("")), true, "0"},
        {t.make_text(""), true, "0"},
        {t.make_text("NaN"), true, "0"},
        {t.make_text("OMISSIS"), false, "OMISSIS"},
        {t.make_text("Grand Total"), false, "Grand Total"},
        {t.make_text("ND"), false, "ND"},
        {Cell::number(12.7), true, "12"},
        {Cell::number(-3.9), true, "-3"},
        {t.make_text(" 12.7 "), true, "12"},
        {t.make_text("1e3"), true, "1000"},
        {t.make_text("Nausea"), false, "Nausea"},
        {t.make_text("  "), false, "  "},
        {Cell::boolean(true), true, "1"},
        {Cell::datetime(make_datetime(2024, 3, 1)), false, "2024-03-01 00:00:00"},
    };
    for (const auto& c : cases) {
        const AdrExportValue v = format_val(c.in);
        EXPECT_EQ(v.is_number, c.is_number) << c.out;
        EXPECT_EQ(v.str(), c.out);
    }
}

TEST(AdrExportValues, RowStylesFollowTheCategories) {
    struct Case {
        AdrCategory category;
        const char* tag;
        AdrRowStyle exported;
        AdrRowStyle screen;
    };
    // Export colours are hex without "#" in upper case; screen colours carry "#" in lower case.
    // Top rows are bold only in the export, and Total is bold in both. Total and Default use dark
    // screen colours that differ from their export ones.
    const std::vector<Case> cases = {
        {AdrCategory::Top0, "highlight_top_0", {"004085", "FFFFFF", true}, {"#004085", "#ffffff", false}},
        {AdrCategory::Other0, "highlight_other_0", {"CCE5FF", "000000", false}, {"#cce5ff", "#000000", false}},
        {AdrCategory::Top1, "highlight_top_1", {"856404", "FFFFFF", true}, {"#856404", "#ffffff", false}},
        {AdrCategory::Other1, "highlight_other_1", {"FFF3CD", "000000", false}, {"#fff3cd", "#000000", false}},
        {AdrCategory::Top2, "highlight_top_2", {"155724", "FFFFFF", true}, {"#155724", "#ffffff", false}},
        {AdrCategory::Other2, "highlight_other_2", {"D4EDDA", "000000", false}, {"#d4edda", "#000000", false}},
        {AdrCategory::Omissis, "highlight_omissis", {"D3D3D3", "000000", false}, {"#d3d3d3", "#000000", false}},
        {AdrCategory::Total, "highlight_total", {"F8F9FA", "000000", true}, {"#34495e", "#ebebeb", true}},
        {AdrCategory::Default, "default_row", {"FFFFFF", "000000", false}, {"#2b3e50", "#ebebeb", false}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(category_tag(c.category), c.tag);
        EXPECT_EQ(export_style(c.category), c.exported) << c.tag;
        EXPECT_EQ(screen_style(c.category), c.screen) << c.tag;
    }
    AdrResult r;
    r.rows.resize_rows(2);
    // other_category(2) yields Other2, and row 0 has no highlight, so it gets Default.
    r.row_highlights[1] = other_category(2);
    EXPECT_EQ(get_row_style(r, 1), export_style(AdrCategory::Other2));
    EXPECT_EQ(get_row_style(r, 0), export_style(AdrCategory::Default));
}
