// Reading the EMA lists: the IME workbook (A6 and A10, headings on row 12, EMA's styled empty
// cells) and the RWD studies CSV (fixed columns, encodings).
#include <gtest/gtest.h>

#include "data/dates.h"
#include "data/text_encoding.h"
#include "data/xlsx_writer.h"
#include "pharmacovigilance/ime_list.h"
#include "pharmacovigilance/rwd_studies.h"
#include "pv_test_files.h"
#include "support/make_table.h"
#include "support/make_xlsx.h"

using namespace corvane;
using corvane::pvtest::put_file;
using corvane::test::column_texts;
using corvane::test::temp_dir;

namespace {

// An IME workbook as EMA writes it: a release date in A6 with its own format, the version in A10,
// headings on row 12 followed by styled empty cells, data, then styled empty rows.
std::string ime_workbook(const std::string& name) {
    const std::string path = temp_dir() + "/" + name;
    XlsxWorkbook wb(path);
    XlsxSheet& s = wb.add_sheet("IME");
    const XlsxStyle boxed{.border = XlsxBorder::Thin};
    // Rows and columns passed to the writer are zero-based: row 5 is cell A6, row 9 is A10, and
    // row 11 is sheet row 12, where the headings go.
    s.write_text(0, 0, "European Medicines Agency");
    // A6 holds a real date cell with its own display format. The reader must give it back as
    // 2024-03-15 00:00:00 text, not as its serial number or the long formatted form.
    s.write_datetime(5, 0, make_datetime(2024, 3, 15), XlsxStyle{.number_format = std::string("d mmmm yyyy")});
    s.write_text(9, 0, "IME list version 27.0");
    const char* headings[] = {"PT Code", "PT Name", "SOC Code", "Added"};
    for (std::uint16_t c = 0; c < 4; ++c) s.write_text(11, c, headings[c], boxed);
    // Twenty styled blank cells carry the heading row on to column 23. Only four columns are
    // expected, so blank heading cells must not become columns.
    for (std::uint16_t c = 4; c < 24; ++c) s.write_blank(11, c, boxed);
    // A whole number stored as a number must come back as 19100001, with no decimal part.
    s.write_number(12, 0, 19100001, boxed);
    s.write_text(12, 1, "Hepatic failure", boxed);
    // The SOC code is written as text so that its leading zeros survive as 007.
    s.write_text(12, 2, "007", boxed);
    // A date with a time of day in yet another custom format, expected back as 2020-01-31
    // 12:00:00.
    s.write_datetime(12, 3, make_datetime(2020, 1, 31, 12), XlsxStyle{.number_format = std::string("dd/mm/yyyy hh:mm")});
    // Index 13 is never written, yet three data rows are expected. So an empty row between data
    // rows is kept with empty texts. 0.375 must stay a plain decimal, not become a time.
    s.write_number(14, 0, 0.375, boxed);  // row 14 empty in between: a row all the same
    s.write_text(14, 1, "Renal failure", boxed);
    // Twenty-five rows of styled blanks across all 24 columns trail the data. They must not count
    // as rows, unlike the empty row kept between data rows.
    for (std::uint32_t r = 15; r < 40; ++r)
        for (std::uint16_t c = 0; c < 24; ++c) s.write_blank(r, c, boxed);
    wb.save();
    return path;
}

// The header has an unmatched Extra column, the EU PAS heading padded, quoted and in mixed case,
// Title twice, and no Outcomes column. It has 15 fields, so each data row needs 14 commas.
const char* const kRwdHeader =
    "Title,Extra,\" eu pas NUMBER \",URL LINK,Study description,Scope of the study,"
    "Anatomical Therapeutic Chemical (ATC) code,Medicinal product name,Medicinal condition to be studied,"
    "Study start date (Planned),Date of final study report (Planned),Date of final study report (Actual),"
    "Was the study required by a regulatory body?,Is the study required by a Risk Management Plan (RMP)?,Title\n";

}  // namespace

TEST(ImeList, ReadsTheLabelsHeadingsAndRowsAsEmaStoresThem) {
    const ImeList ime = read_ime_list(ime_workbook("ime.xlsx"));
    EXPECT_EQ(ime.info_a6, "2024-03-15 00:00:00");  // a date, never its serial number
    EXPECT_EQ(info_a6_label(ime), "Info (A6): 2024-03-15 00:00:00");
    EXPECT_EQ(info_a10_label(ime), "Info (A10): IME list version 27.0");
    // file_name keeps only the last part of the path, without the temp directory.
    EXPECT_EQ(ime.list.file_name, "ime.xlsx");
    EXPECT_EQ(ime.list.table.column_names(), (std::vector<std::string>{"PT Code", "PT Name", "SOC Code", "Added"}));
    EXPECT_EQ(ime.list.table.row_count(), 3u);  // the styled empty rows are no data
    // Row order follows the sheet: the first data row, the kept empty row, then the row holding
    // 0.375.
    EXPECT_EQ(column_texts(ime.list.table, "PT Code"), (std::vector<std::string>{"19100001", "", "0.375"}));
    EXPECT_EQ(column_texts(ime.list.table, "SOC Code"), (std::vector<std::string>{"007", "", ""}));
    EXPECT_EQ(column_texts(ime.list.table, "Added"), (std::vector<std::string>{"2020-01-31 12:00:00", "", ""}));
}

TEST(ImeList, ShortSheetsGiveNotAvailableLabelsAndNoColumns) {
    struct Case {
        int rows;
        const char* a6;
        const char* a10;
    } cases[] = {{0, "N/A", "N/A"}, {5, "N/A", "N/A"}, {6, "riga 6", "N/A"}, {10, "riga 6", "riga 10"}};
    for (const auto& c : cases) {
        std::vector<std::vector<std::string>> rows;
        for (int r = 1; r <= c.rows; ++r) rows.push_back({"riga " + std::to_string(r)});
        // A name per row count keeps the four workbooks apart.
        const std::string path = temp_dir() + "/short" + std::to_string(c.rows) + ".xlsx";
        corvane::test::write_test_xlsx(path, rows);
        const ImeList ime = read_ime_list(path);
        EXPECT_EQ(ime.info_a6, c.a6) << c.rows;
        EXPECT_EQ(ime.info_a10, c.a10) << c.rows;
        EXPECT_EQ(ime.list.table.column_count(), 0u);
        EXPECT_EQ(ime.list.table.row_count(), 0u);
    }
}

TEST(ImeList, UnreadableFileThrows) {
    // A file that is not a workbook and a path that does not exist must both throw rather than
    // return an empty list.
    EXPECT_ANY_THROW(read_ime_list(CORVANE_FIXTURES "/workbooks/not_a_zip.xlsx"));
    EXPECT_ANY_THROW(read_ime_list(temp_dir() + "/missing.xlsx"));
}

TEST(RwdStudies, FixedColumnsMatchedTrimmedInAnyCase) {
    const std::string path = temp_dir() + "/rwd.csv";
    // The UTF-8 byte order mark sits right before the first Title heading, so it must be stripped
    // for that heading to match. The first data row has a quoted field holding a comma and a line
    // break, and its last field fills the second Title column.
    put_file(path, std::string("\xEF\xBB\xBF") + kRwdHeader +
                       "Studio uno,x,EUPAS007,https://example.org/1,\"Desc, with comma\nand line\",,,,,,,,,,Secondo\n"
                       "Studio due,y,EUPAS008,,,,,,,,,,,,\n");
    const EmaList list = read_rwd_studies(path);
    std::vector<std::string> expected;
    // The table must have exactly the kRwdColumns names in their order, so Extra is left out.
    for (const auto& c : kRwdColumns) expected.push_back(c.name);
    EXPECT_EQ(list.table.column_names(), expected);
    EXPECT_EQ(column_texts(list.table, "Title"), (std::vector<std::string>{"Studio uno", "Studio due"}));  // the first, BOM dropped
    // Found through the padded, quoted, mixed-case " eu pas NUMBER " heading.
    EXPECT_EQ(column_texts(list.table, "EU PAS number"), (std::vector<std::string>{"EUPAS007", "EUPAS008"}));
    EXPECT_EQ(column_texts(list.table, "Study description")[0], "Desc, with comma\nand line");
    EXPECT_EQ(column_texts(list.table, "Outcomes"), (std::vector<std::string>{"", ""}));  // missing: added empty
}

TEST(RwdStudies, Latin1FileReadsAsItsUtf8Form) {
    // The text holds accented letters, €, a dash and curly quotes, all of which have single-byte
    // cp1252 forms.
    const std::string body = std::string(kRwdHeader) +
                             "Sjögren e farmaci biologici – coorte,,EUPAS1,,Studio “reale” su città e attività,,,,,,,,,,\n"
                             "Costi in € per paziente,,EUPAS2,,Perché l’aderenza è bassa?,,,,,,,,,,\n";
    const std::string utf8 = temp_dir() + "/utf8.csv", latin1 = temp_dir() + "/latin1.csv";
    put_file(utf8, body);
    // The same rows written as cp1252 bytes, which the reader has to decode.
    put_file(latin1, utf8_to_cp1252(body));
    const EmaList a = read_rwd_studies(utf8), b = read_rwd_studies(latin1);
    // Every fixed column must read the same from both files.
    for (const auto& c : kRwdColumns) EXPECT_EQ(column_texts(a.table, c.name), column_texts(b.table, c.name)) << c.name;
    EXPECT_EQ(column_texts(b.table, "Study description")[1], "Perché l’aderenza è bassa?");
}

TEST(RwdStudies, NumbersStayAsWrittenAndEmptyFilesFail) {
    const std::string path = temp_dir() + "/numbers.csv";
    // Only two known headings. The values look numeric but must stay as written, keeping the
    // leading zero and the trailing decimal zero.
    put_file(path, "EU PAS number,Outcomes\n007,1.50\n12,3\n");
    const EmaList list = read_rwd_studies(path);
    EXPECT_EQ(column_texts(list.table, "EU PAS number"), (std::vector<std::string>{"007", "12"}));
    EXPECT_EQ(column_texts(list.table, "Outcomes"), (std::vector<std::string>{"1.50", "3"}));
    const std::string empty = temp_dir() + "/empty.csv";
    // An empty file throws, and so does a missing path.
    put_file(empty, "");
    EXPECT_ANY_THROW(read_rwd_studies(empty));
    EXPECT_ANY_THROW(read_rwd_studies(temp_dir() + "/missing.csv"));
}
