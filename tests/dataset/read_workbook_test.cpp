/*
 * Tests that read_workbook drops rows whose single-delivery column holds "yes", but only when
 * FILTER_SINGLE_DELIVERY is set and the path being read names the same file as LOADED_FILE_PATH.
 * read_workbook_all leaves every sheet whole and writes one DEBUG line instead. The fixture clears
 * the global state at both ends and collects console lines in lines_. It also restores the working
 * directory, which ComparesAbsoluteNormalisedPaths changes.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/console.h"
#include "dataset/global_state.h"
#include "dataset/read_workbook.h"
#include "support/make_table.h"
#include "support/make_xlsx.h"

using namespace corvane;
using corvane::test::column_texts;

namespace {

class ReadFilter : public ::testing::Test {
protected:
    void SetUp() override {
        reset_global_state();
        dir_ = corvane::test::temp_dir();
        // The sink lambda captures this, so TearDown must detach it before the fixture is
        // destroyed.
        set_console_sink([this](const std::string& l) { lines_.push_back(l); });
    }
    void TearDown() override {
        set_console_sink(nullptr);
        reset_global_state();
        std::filesystem::current_path(cwd_);
    }
    // Writes a one-sheet workbook with a "code" column and the given header above seven data rows.
    // Only codes 1 and 2 hold "yes" once trimmed and case-folded, so a filtered read keeps 5 of
    // the 7 rows. Calling it again with the same name overwrites the file.
    std::string write(const std::string& name, const std::string& header) {
        const std::string path = dir_ + "/" + name;
        corvane::test::write_test_xlsx(path, {{"code", header},
                                              {"1", "yes"},
                                              {"2", " YES "},
                                              {"3", "y"},
                                              {"4", "si"},
                                              {"5", "true"},
                                              {"6", ""},
                                              {"7", "no"}});
        return path;
    }
    std::string dir_;
    std::vector<std::string> lines_;
    // Initialised when the fixture is constructed, before SetUp or the test body can change
    // directory.
    std::filesystem::path cwd_ = std::filesystem::current_path();
};

}  // namespace

TEST_F(ReadFilter, DropsYesRowsOfTheUniversalFileOnly) {
    const auto path = write("u.xlsx", "Single Delivery");
    LOADED_FILE_PATH = path;
    FILTER_SINGLE_DELIVERY = true;
    // "y", "si" and "true" all stay, so only the word "yes" triggers the drop.
    EXPECT_EQ(column_texts(read_workbook(path), "code"), (std::vector<std::string>{"3", "4", "5", "6", "7"}));

    // Off, another file, or no universal file: unchanged.
    FILTER_SINGLE_DELIVERY = false;
    EXPECT_EQ(read_workbook(path).row_count(), 7u);
    FILTER_SINGLE_DELIVERY = true;
    const auto other = write("other.xlsx", "Single Delivery");
    EXPECT_EQ(read_workbook(other).row_count(), 7u);
    LOADED_FILE_PATH.reset();
    EXPECT_EQ(read_workbook(path).row_count(), 7u);
}

TEST_F(ReadFilter, MatchesRawHeadersTrimmedInAnyCase) {
    struct Case {
        const char* header;
        std::size_t rows;
    } cases[] = {{"SINGLE DELIVERY ", 5}, {"single_delivery", 5}, {"Single-Delivery", 7}, {"SingleDelivery", 7}};
    FILTER_SINGLE_DELIVERY = true;
    for (const auto& c : cases) {
        const auto path = write("h.xlsx", c.header);
        LOADED_FILE_PATH = path;
        EXPECT_EQ(read_workbook(path).row_count(), c.rows) << c.header;
    }
}

TEST_F(ReadFilter, ComparesAbsoluteNormalisedPaths) {
    const auto path = write("u.xlsx", "Single Delivery");
    std::filesystem::current_path(dir_);
    // The path runs through "sub", which exists only from the next line on, yet both reads below
    // still count as the loaded file.
    LOADED_FILE_PATH = "./sub/../u.xlsx";
    std::filesystem::create_directory(dir_ + "/sub");
    FILTER_SINGLE_DELIVERY = true;
    EXPECT_EQ(read_workbook(path).row_count(), 5u);
    EXPECT_EQ(read_workbook("u.xlsx").row_count(), 5u);
}

TEST_F(ReadFilter, AllSheetsAtOnceAreNotFilteredAndSayWhy) {
    const auto path = write("u.xlsx", "Single Delivery");
    LOADED_FILE_PATH = path;
    FILTER_SINGLE_DELIVERY = true;
    const auto sheets = read_workbook_all(path);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].table.row_count(), 7u);
    ASSERT_EQ(lines_.size(), 1u);
    // rfind with position 0 checks that the single logged line starts with "DEBUG:".
    EXPECT_EQ(lines_[0].rfind("DEBUG:", 0), 0u);
}
