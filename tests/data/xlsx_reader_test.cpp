#include <gtest/gtest.h>

#include <map>
#include <set>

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
    // Row 14 of the sheet (data row 12) caches #VALUE! in L: an error reads as its text.
    EXPECT_EQ(text_form(t.at(12, 11)), "#VALUE!");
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

// Columns left out while reading: the others come out as a full read gives them, in their order,
// for every format; a header that is blank or unknown is not kept.
TEST(WorkbookFile, KeepsOnlyTheColumnsAskedFor) {
    for (const char* name : {"universal_lo.xlsx", "universal_lo.xls"}) {
        SCOPED_TRACE(name);
        const Table full = read_workbook_file(fixture(name));
        ReadOptions o;
        o.keep_column = [](const std::string& h) { return h == "code" || h == "DOS" || h == "non esiste"; };
        const Table kept = read_workbook_file(fixture(name), o);
        ASSERT_EQ(kept.column_names(), (std::vector<std::string>{"code", "DOS"}));
        ASSERT_EQ(kept.row_count(), full.row_count());
        for (const char* column : {"code", "DOS"}) EXPECT_EQ(column_texts(kept, column), column_texts(full, column));
    }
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
    const std::string strings = R"(<sst><si><t>condivisa</t></si><si><r><t>a</t></r><r><t>b</t></r></si>)"
                                R"(<si><t>x_x000D_y_x005F_x0041_</t></si></sst>)";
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
        {R"(<c r="A2" t="s"><v>2</v></c>)", "x\ry_x0041_"},
        {R"(<c r="A2" t="s"><v/></c>)", ""},
        {R"(<c r="A2" t="s"><v></v></c>)", ""},
        {R"(<c r="A2" t="inlineStr"><v>vecchio</v><is><t>nuovo</t></is></c>)", "nuovo"},
        {R"(<c r="A2" t="inlineStr"><is><t>prima</t></is><v>dopo</v></c>)", "prima"},
        {R"(<c r="A2" t="inlineStr"><v>solo v</v></c>)", ""},
        {R"(<c r="A2" t="inlineStr"><is><t>a_x0009_b</t></is></c>)", "a\tb"},
        {R"(<c r="A2" t="s"><is><t>non inline</t></is></c>)", ""},
        {R"(<c r="A2" t="inlineStr"><is><t>Presidio Nord</t></is></c>)", "Presidio Nord"},
        {R"(<c r="A2" t="inlineStr"><is><t xml:space="preserve"> due  spazi </t></is></c>)", " due  spazi "},
        {R"(<c r="A2" t="inlineStr"><is><t>a &amp; b</t></is></c>)", "a & b"},
        {R"(<c r="A2" t="inlineStr"><is><r><t>ric</t></r><r><t>co</t></r></is></c>)", "ricco"},
        {R"(<c r="A2" t="inlineStr"><is><t>su</t><rPh><t>fonetica</t></rPh></is></c>)", "su"},
        {R"(<c r="A2" t="str"><f>A1</f><v>formula</v></c>)", "formula"},
        {R"(<c r="A2" t="str"><v>riga&#13;&#10;due</v></c>)", "riga\r\ndue"},
        {R"(<c r="A2" t="b"><v>1</v></c>)", "True"},
        {R"(<c r="A2" t="e"><v>#N/A</v></c>)", "#N/A"},
        {R"(<c r="A2" t="e"><f>1/0</f><v>#DIV/0!</v></c>)", "#DIV/0!"},
        {R"(<c r="A2" t="str"><v>_xD83D__xDE00_</v></c>)", "\U0001F600"},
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

// Workbooks in the forms other producers write: each file shows one case, read cell by cell.
TEST(XlsxReader, WorkbooksAsOtherProducersWriteThem) {
    struct Case {
        const char* file;
        std::vector<std::string> columns;
        std::vector<std::vector<std::string>> rows;  // text forms
    } cases[] = {
        // .NET libraries open every part with a UTF-8 byte-order mark.
        {"bom_parts.xlsx", {"code", "farmaco", "DOS"}, {{"101", "Fantasimab", "2023-01-04 00:00:00"}}},
        // "<v/>" and "<v></v>" in a shared-string cell: an empty cell, not a broken file.
        {"empty_shared_string.xlsx", {"code", "nota"}, {{"101", ""}, {"102", ""}, {"103", "sì"}}},
        // Error values, constant and cached, read as their text.
        {"error_cells.xlsx",
         {"code", "costante", "formula"},
         {{"102", "#DIV/0!", "#DIV/0!"}, {"103", "#N/A", "#N/A"}, {"104", "#VALUE!", "#VALUE!"}, {"105", "#REF!", "#REF!"},
          {"106", "#NAME?", "#NAME?"}, {"107", "#NUM!", "#NUM!"}, {"108", "#NULL!", "#NULL!"}}},
        // "_xHHHH_" escapes decoded in shared, inline and formula strings; look-alikes kept.
        {"string_escapes.xlsx",
         {"code", "testo"},
         {{"102", "riga uno\r\nriga due"}, {"103", "col1\tcol2"}, {"104", "_x0041_ resta scritto"},
          {"105", "caffè \U0001F600"}, {"106", "non _x12_ né _xZZZZ_ né _x00e8"}, {"107", "in\tlinea"},
          {"108", "da formula\na capo"}}},
        // An inline string that also carries a <v>: the inline text only.
        {"inline_with_value.xlsx",
         {"code", "testo"},
         {{"101", "nuovo"}, {"102", "prima"}, {"103", "rich text"}, {"104", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Table t = read_xlsx(fixture(c.file));
        EXPECT_EQ(t.column_names(), c.columns);
        std::vector<std::vector<std::string>> rows(t.row_count());
        for (std::size_t r = 0; r < t.row_count(); ++r)
            for (std::size_t col = 0; col < t.column_count(); ++col) rows[r].push_back(text_form(t.at(r, col)));
        EXPECT_EQ(rows, c.rows);
    }
}

// One text of 1 MB used by 12,000 cells is kept once: every cell points at the same string,
// whatever its length, so memory follows the file's content and not cells × length.
TEST(XlsxReader, ARepeatedLongTextIsStoredOnce) {
    const std::string long_text(1 << 20, 'x');
    std::string sheet = R"(<worksheet><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>nota</t></is></c>)"
                        R"(<c r="B1" t="inlineStr"><is><t>copia</t></is></c></row>)";
    for (int r = 2; r <= 12'001; ++r) {
        const std::string n = std::to_string(r);
        sheet += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"s\"><v>0</v></c><c r=\"B" + n + "\" t=\"str\"><v>" +
                 (r % 2 ? long_text.substr(0, 1000) : std::string("corto")) + "</v></c></row>";
    }
    sheet += "</sheetData></worksheet>";
    const std::map<std::string, std::string> parts = {
        {"xl/workbook.xml", R"(<workbook xmlns:r="r"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships><Relationship Id="rId1" Type="x/worksheet" Target="worksheets/sheet1.xml"/>)"
         R"(<Relationship Id="rId2" Type="x/sharedStrings" Target="sharedStrings.xml"/></Relationships>)"},
        {"xl/sharedStrings.xml", "<sst><si><t>" + long_text + "</t></si></sst>"},
        {"xl/worksheets/sheet1.xml", sheet},
    };
    const Table t = read_xlsx_parts(parts);
    ASSERT_EQ(t.row_count(), 12'000u);
    const std::string* first = t.at(0, 0).text_ptr();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->size(), long_text.size());
    std::size_t same = 0;
    for (std::size_t r = 0; r < t.row_count(); ++r) same += t.at(r, 0).text_ptr() == first;
    EXPECT_EQ(same, 12'000u);
    // Texts written in the cells themselves are interned too: two distinct ones, whatever the rows.
    std::set<const std::string*> texts;
    for (std::size_t r = 0; r < t.row_count(); ++r) texts.insert(t.at(r, 1).text_ptr());
    EXPECT_EQ(texts.size(), 2u);
    EXPECT_LE(t.pool()->size(), 6u);
}

// A byte-order mark opens every part, and may arrive a byte at a time; a part that only looks
// like one at first is still refused for what it is.
TEST(XlsxReader, AByteOrderMarkMayOpenAnyPart) {
    const std::string bom = "\xEF\xBB\xBF";
    const std::map<std::string, std::string> parts = {
        {"xl/workbook.xml", bom + R"(<workbook xmlns:r="r"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         bom + R"(<Relationships><Relationship Id="rId1" Type="x/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)"},
        {"xl/worksheets/sheet1.xml",
         bom + R"(<?xml version="1.0"?><worksheet><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>h</t></is></c></row>)"
               R"(<row r="2"><c r="A2"><v>5</v></c></row></sheetData></worksheet>)"},
    };
    for (std::size_t chunk : {std::size_t(1), std::size_t(2), std::size_t(4), std::size_t(1) << 16}) {
        SCOPED_TRACE(chunk);
        const Table t = read_xlsx_parts(parts, {}, chunk);
        ASSERT_EQ(t.row_count(), 1u);
        EXPECT_EQ(text_form(t.at(0, 0)), "5");
    }
    auto half = parts;
    half["xl/worksheets/sheet1.xml"] = "\xEF\xBB" + parts.at("xl/worksheets/sheet1.xml").substr(3);
    for (std::size_t chunk : {std::size_t(1), std::size_t(1) << 16})
        EXPECT_THROW(read_xlsx_parts(half, {}, chunk), ReadError) << chunk;
}
