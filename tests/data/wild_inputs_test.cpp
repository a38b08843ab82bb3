// Damaged and hostile workbooks that once crashed the reader, corrupted its heap or ran it out
// of memory (tests/data/wild/make_wild_inputs.py says how each was made): every one now gives
// its table or a clear error.
#include <gtest/gtest.h>

#include <string>

#include "data/read_error.h"
#include "data/sheet_builder.h"
#include "data/value_text.h"
#include "data/workbook_file.h"

using namespace corvane;

namespace {

std::string wild(const std::string& name) { return std::string(CORVANE_TESTS_DIR) + "/data/wild/" + name; }

struct Outcome {
    std::string error;  // empty when the file reads
    std::size_t rows = 0, cols = 0;
};

Outcome read(const std::string& name) {
    try {
        const Table t = read_workbook_file(wild(name));
        return {"", t.row_count(), t.column_count()};
    } catch (const ReadError& e) {
        return {e.what()};
    }
}

}  // namespace

TEST(WildInputs, EachGivesItsTableOrAClearError) {
    struct Case {
        const char* file;
        const char* error;  // part of the message; empty: reads with these dimensions
        std::size_t rows, cols;
    } cases[] = {
        {"row_inside_cell.xlsx", "una riga inizia dentro una cella", 0, 0},
        {"far_row_inside_cell.xlsx", "una riga inizia dentro una cella", 0, 0},
        {"cell_outside_row.xlsx", "", 40, 31},
        {"stray_last_cell.xlsx", "Foglio troppo grande: 1048575 righe per 16384 colonne", 0, 0},
        {"stray_last_row_everywhere.xlsx", "ultima riga piena 1048576, ultima colonna piena XFD", 0, 0},
        {"two_sheets_one_part.xlsx", "due fogli nella stessa parte", 0, 0},
        {"deep_nesting.xlsx", "annidati troppo in profondità", 0, 0},
        {"open_reference.xlsx", "riferimento non chiuso", 0, 0},
        {"far_but_reasonable.xlsx", "", 99999, 31},
        {"far_column_early.xlsx", "", 40, 16384},
        {"climbing_target.xlsx", "", 40, 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Outcome got = read(c.file);
        if (*c.error) {
            EXPECT_NE(got.error.find(c.error), std::string::npos) << got.error;
        } else {
            EXPECT_EQ(got.error, "");
            EXPECT_EQ(got.rows, c.rows);
            EXPECT_EQ(got.cols, c.cols);
        }
    }
}

TEST(WildInputs, FarCellsKeepTheirPlaceAndTheRestOfTheTable) {
    const Table t = read_workbook_file(wild("far_but_reasonable.xlsx"));
    EXPECT_EQ(text_form(t.at(99998, 30)), "7");
    EXPECT_EQ(text_form(t.at(0, 0)), "101");
    EXPECT_TRUE(t.at(50000, 30).empty());
    const Table wide = read_workbook_file(wild("far_column_early.xlsx"));
    EXPECT_EQ(text_form(wide.at(0, 16383)), "5");
    EXPECT_EQ(wide.column(16383).name, "Unnamed: 16383");
    // A cell outside every row is left out, with or without a header row.
    ReadOptions no_header;
    no_header.header_row = std::nullopt;
    const Table outside = read_workbook_file(wild("cell_outside_row.xlsx"), no_header);
    EXPECT_EQ(outside.row_count(), 41u);
    EXPECT_EQ(text_form(outside.at(0, 0)), "code");
}

TEST(SheetBuilder, CellsBeyondThePaddingBudgetLandInPlaceAndTheLaterOneWins) {
    ReadOptions options;
    options.header_row = std::nullopt;
    SheetBuilder b(options);
    // Far first, while the table is nearly empty: kept aside, not padded.
    b.cell(5'000'000, 1, Cell::number(1));
    b.cell(10, 1, Cell::number(2));
    b.cell(5'000'000, 1, Cell::number(3));
    for (std::size_t r = 1; r <= 200'000; ++r) b.cell(r, 0, Cell::number(static_cast<double>(r)));
    const Table t = b.finish();
    ASSERT_EQ(t.row_count(), 5'000'000u);
    EXPECT_EQ(text_form(t.at(4'999'999, 1)), "3");
    EXPECT_EQ(text_form(t.at(9, 1)), "2");
    EXPECT_TRUE(t.at(10, 1).empty());
    EXPECT_EQ(text_form(t.at(199'999, 0)), "200000");
}

TEST(SheetBuilder, RefusesAGridOutOfAllProportionAndCellsOutsideTheSheet) {
    ReadOptions options;
    SheetBuilder b(options);
    b.cell(1, 0, Cell::number(1));
    b.cell(2, 0, Cell::number(1));
    b.cell(1'048'576, 16'383, Cell::number(1));
    EXPECT_THROW(b.finish(), ReadError);
    SheetBuilder c(options);
    EXPECT_THROW(c.cell(0, 0, Cell::number(1)), ReadError);
    EXPECT_THROW(c.cell(2, static_cast<std::size_t>(-1), Cell::number(1)), ReadError);
}
