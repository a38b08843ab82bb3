#include <gtest/gtest.h>

#include "data/dates.h"
#include "data/read_error.h"
#include "data/value_text.h"
#include "data/workbook_file.h"
#include "data/xlsx_parts.h"
#include "data/xlsx_reader.h"
#include "support/make_table.h"

using namespace corvane;
using corvane::test::column_texts;

namespace {
std::string fixture(const std::string& name) { return std::string(CORVANE_FIXTURES) + "/workbooks/" + name; }
}  // namespace

TEST(XlsxReader, NamesBlankAndRepeatedHeadersAndKeepsOddOnes) {
    const Table t = read_xlsx(fixture("headers_odd.xlsx"));
    const std::vector<std::string> expected = {
        "code", "Unnamed: 1", "DOS", "DOS.1", "2024", "Età", " PDD (mg) ", "--Dose  Totale--", "Drug ID", "drug_id",
        "Unnamed: 10", "  Single Delivery", "Sesso\n(M/F)", "N° erog.", "Qualità della vita", "Unnamed: 15"};
    EXPECT_EQ(t.column_names(), expected);
    EXPECT_EQ(t.row_count(), 7u);
}

TEST(XlsxReader, DatesFromStylesInBothDateSystems) {
    const Table odd = read_xlsx(fixture("headers_odd.xlsx"));
    const Table y1904 = read_xlsx(fixture("headers_1904.xlsx"));
    EXPECT_EQ(text_form(odd.at(0, 2)), "2024-01-08 00:00:00");
    EXPECT_EQ(text_form(y1904.at(0, 2)), "2024-01-08 00:00:00");
    EXPECT_EQ(column_texts(odd, "DOS"), column_texts(y1904, "DOS"));
    // The leap day and a date written as text.
    EXPECT_EQ(text_form(odd.at(4, 2)), "2024-02-29 00:00:00");
    EXPECT_TRUE(odd.at(6 - 1, 3).is_text() || odd.at(6 - 1, 3).is_datetime());
}

TEST(XlsxReader, FormulaCachedValuesErrorsAndTexts) {
    const Table t = read_xlsx(fixture("universal_lo_filled.xlsx"));
    ASSERT_EQ(t.row_count(), 40u);
    ASSERT_EQ(t.column_count(), 31u);
    // Row 14 of the sheet (data row 12) caches #VALUE! in L: an error is missing.
    EXPECT_TRUE(t.at(12, 11).empty());
    // Text dates stay texts; the drug id typed as text stays text.
    EXPECT_EQ(t.at(6, 2).kind(), Cell::Kind::Text);
    EXPECT_EQ(std::string(t.at(6, 2).as_text()), "05/03/2023");
    EXPECT_EQ(std::string(t.at(23, 5).as_text()), "1002");
    // A date-time at noon.
    EXPECT_EQ(text_form(t.at(24, 2)), "2023-07-14 12:00:00");
    // A formula whose cached value is a number.
    EXPECT_EQ(text_form(t.at(0, 9)), "2800");
    // The formulas of the unfilled file have no values below row 2.
    const Table lo = read_xlsx(fixture("universal_lo.xlsx"));
    EXPECT_EQ(text_form(lo.at(0, 9)), "2800");
    EXPECT_TRUE(lo.at(1, 9).empty());
    // openpyxl's write-only formulas carry no cached value at all.
    const Table op = read_xlsx(fixture("universal_openpyxl.xlsx"));
    EXPECT_TRUE(op.at(0, 9).empty());
    EXPECT_EQ(column_texts(op, "code"), column_texts(t, "code"));
}

TEST(XlsxReader, SheetSelectionByIndexNameAndAll) {
    ReadOptions by_name;
    by_name.sheet = SheetByName{"Ospedali"};
    const Table h = read_xlsx(fixture("multisheet.xlsx"), by_name);
    EXPECT_EQ(h.column_names(), (std::vector<std::string>{"Hospital", "Città", "Posti letto"}));

    ReadOptions by_index;
    by_index.sheet = SheetByIndex{1};
    EXPECT_EQ(read_xlsx(fixture("multisheet.xlsx"), by_index).column_names(),
              (std::vector<std::string>{"Drug ID", "Descrizione", "ATC", "PDD"}));

    const auto all = read_xlsx_all(fixture("multisheet.xlsx"));
    std::vector<std::string> names;
    for (const auto& s : all) names.push_back(s.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Erogazioni", "Farmaci", "Vuoto", "Ospedali", "Note 2024"}));
    EXPECT_EQ(all[2].table.column_count(), 0u);
    EXPECT_EQ(all[2].table.row_count(), 0u);

    ReadOptions missing;
    missing.sheet = SheetByName{"Nessuno"};
    EXPECT_THROW(read_xlsx(fixture("multisheet.xlsx"), missing), ReadError);
    missing.sheet = SheetByIndex{9};
    EXPECT_THROW(read_xlsx(fixture("multisheet.xlsx"), missing), ReadError);
}

TEST(XlsxReader, HeaderRowRowCountAndNoHeader) {
    ReadOptions o;
    o.header_row = 6;
    const Table t = read_xlsx(fixture("header_row6.xlsx"), o);
    EXPECT_EQ(t.column(0).name, "codice rnf");
    EXPECT_EQ(t.row_count(), 10u);
    const auto reactions = column_texts(t, "reazione avversa");
    EXPECT_NE(reactions[0].find('\n'), std::string::npos);

    o.nrows = 3;
    EXPECT_EQ(read_xlsx(fixture("header_row6.xlsx"), o).row_count(), 3u);

    ReadOptions none;
    none.header_row = std::nullopt;
    const Table raw = read_xlsx(fixture("multisheet.xlsx"), none);
    EXPECT_EQ(raw.column(0).name, "0");
    EXPECT_EQ(text_form(raw.at(0, 0)), "code");
}

TEST(WorkbookFile, TellsTheFormatByItsFirstBytes) {
    EXPECT_EQ(sniff_workbook_format(fixture("universal_lo.xlsx")), WorkbookFormat::Xlsx);
    EXPECT_EQ(sniff_workbook_format(fixture("universal_lo.xls")), WorkbookFormat::Xls);
    EXPECT_EQ(sniff_workbook_format(fixture("not_a_zip.xlsx")), WorkbookFormat::Unknown);
    const Table xls = read_workbook_file(fixture("universal_lo.xls"));
    EXPECT_EQ(xls.row_count(), 40u);
    EXPECT_EQ(xls.column(0).name, "code");
}

// Cells in the plain form are read in one step, any other form element by element; a part cut
// anywhere mixes the two. Every form gives the same value whichever way it is read.
TEST(XlsxReader, EveryCellFormReadsTheSameWhereverThePartIsCut) {
    const std::string workbook =
        R"(<workbook xmlns:r="r"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)";
    const std::string rels =
        R"(<Relationships><Relationship Id="rId1" Type="x/worksheet" Target="worksheets/sheet1.xml"/>)"
        R"(<Relationship Id="rId2" Type="x/styles" Target="styles.xml"/>)"
        R"(<Relationship Id="rId3" Type="x/sharedStrings" Target="sharedStrings.xml"/></Relationships>)";
    const std::string styles =
        R"(<styleSheet><cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>)";
    const std::string strings = R"(<sst><si><t>condivisa</t></si><si><r><t>a</t></r><r><t>b</t></r></si></sst>)";
    struct Case {
        const char* cell;      // the cell A2, under a header "h" in A1
        const char* expected;  // its text form; "" for an empty cell
    } cases[] = {
        {R"(<c r="A2"><v>100001</v></c>)", "100001"},
        {R"(<c r="A2"><v>-42</v></c>)", "-42"},
        {R"(<c r="A2"><v>0.9299999999999999</v></c>)", "0.9299999999999999"},
        {R"(<c r="A2"><v>1234567890123456789</v></c>)", "1234567890123456768"},
        {R"(<c r="A2"><v>1E-3</v></c>)", "0.001"},
        {R"(<c r="A2"><v> 7</v></c>)", "7"},
        {R"(<c r="A2"><v>12abc</v></c>)", "12"},
        {R"(<c r="A2"><v>abc</v></c>)", "abc"},
        {R"(<c r="A2" s="1"><v>44524</v></c>)", "2021-11-24 00:00:00"},
        {R"(<c r="A2" t="s"><v>0</v></c>)", "condivisa"},
        {R"(<c r="A2" t="s"><v>1</v></c>)", "ab"},
        {R"(<c r="A2" t="inlineStr"><is><t>Presidio Nord</t></is></c>)", "Presidio Nord"},
        {R"(<c r="A2" t="inlineStr"><is><t xml:space="preserve"> due  spazi </t></is></c>)", " due  spazi "},
        {R"(<c r="A2" t="inlineStr"><is><t>a &amp; b</t></is></c>)", "a & b"},
        {R"(<c r="A2" t="inlineStr"><is><r><t>ric</t></r><r><t>co</t></r></is></c>)", "ricco"},
        {R"(<c r="A2" t="inlineStr"><is><t>su</t><rPh><t>fonetica</t></rPh></is></c>)", "su"},
        {R"(<c r="A2" t="str"><f>A1</f><v>formula</v></c>)", "formula"},
        {R"(<c r="A2" t="str"><v>riga&#13;&#10;due</v></c>)", "riga\r\ndue"},
        {R"(<c r="A2" t="b"><v>1</v></c>)", "True"},
        {R"(<c r="A2" t="e"><v>#N/A</v></c>)", ""},
        {R"(<c r="A2" t="d"><v>24/11/2021</v></c>)", "2021-11-24 00:00:00"},
        {R"(<c r="A2" s="1"/>)", ""},
        {R"(<c r="A2" s="1"></c>)", ""},
        {R"(<c r='A2' t='inlineStr'><is><t>apici</t></is></c>)", "apici"},
        {R"(<c  r="A2"   t="inlineStr" ><is><t>spazi</t></is></c>)", "spazi"},
        {R"(<c r="A2" x:t="inlineStr" xmlns:x="main"><is><t>prefisso</t></is></c>)", "prefisso"},
        {R"(<x:c r="A2"><x:v>8</x:v></x:c>)", "8"},
        {R"(<c><v>9</v></c>)", "9"},  // no reference: the next column of the row
    };
    for (const auto& c : cases) {
        const std::string sheet = std::string(R"(<worksheet xmlns:x="main"><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>h</t></is></c></row>)") +
                                  R"(<row r="2">)" + c.cell + R"(<c r="B2"><v>1</v></c></row></sheetData></worksheet>)";
        const std::map<std::string, std::string> parts = {{"xl/workbook.xml", workbook},
                                                          {"xl/_rels/workbook.xml.rels", rels},
                                                          {"xl/styles.xml", styles},
                                                          {"xl/sharedStrings.xml", strings},
                                                          {"xl/worksheets/sheet1.xml", sheet}};
        for (std::size_t chunk : {std::size_t(1), std::size_t(5), std::size_t(23), std::size_t(1) << 20}) {
            SCOPED_TRACE(std::string(c.cell) + " in chunks of " + std::to_string(chunk));
            const Table t = read_xlsx_parts(parts, {}, chunk);
            ASSERT_EQ(t.row_count(), 1u);
            ASSERT_GE(t.column_count(), 1u);
            EXPECT_EQ(text_form(t.at(0, 0)), c.expected);
            if (std::string(c.cell).find("<c>") == std::string::npos) EXPECT_EQ(text_form(t.at(0, 1)), "1");
        }
    }
}
