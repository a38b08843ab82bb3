// One part of an xlsx workbook, given by CORVANE_FUZZ_PART, replaced by the input while the
// other parts stay those of a small sound workbook that uses shared strings, styles with
// built-in and custom date formats, inline strings, booleans, errors and formulas. The parts
// reach the parsers in pieces whose size the input's length picks, so every cut is tried.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "data/read_error.h"
#include "data/xlsx_parts.h"

#ifndef CORVANE_FUZZ_PART
#error "CORVANE_FUZZ_PART names the part to damage"
#endif

namespace {

// Parts keyed by their path in the zip. Sheet 1's target is relative and sheet 2's absolute, so
// both ways of resolving a target are taken. Sheet 1 mixes cells with and without references, a
// boolean, an error, a formula, a t="d" date, a value padded with spaces and 1e308; sheet 2 has a
// row without a number before row 5. The shared strings hold preserved spaces, rich runs with a
// phonetic run and an empty text; the styles give formats 0 and 14, a custom format with a time,
// and one whose only "d" is quoted text.
std::map<std::string, std::string> sound_workbook() {
    return {
        {"[Content_Types].xml",
         R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)"},
        {"_rels/.rels",
         R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
        {"xl/workbook.xml",
         R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
         R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><workbookPr date1904="0"/><sheets>)"
         R"(<sheet name="Dati" sheetId="1" r:id="rId1"/><sheet name="Altro" sheetId="2" r:id="rId4"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
         R"(<Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet2.xml"/>)"
         R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
         R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"
         R"(</Relationships>)"},
        {"xl/styles.xml",
         R"(<?xml version="1.0" encoding="UTF-8"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
         R"(<numFmts count="2"><numFmt numFmtId="164" formatCode="dd/mm/yyyy\ hh:mm"/><numFmt numFmtId="165" formatCode="&quot;d&quot;0.00"/></numFmts>)"
         R"(<cellXfs count="4"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/><xf numFmtId="165"/></cellXfs></styleSheet>)"},
        {"xl/sharedStrings.xml",
         R"(<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="4" uniqueCount="4">)"
         R"(<si><t>code</t></si><si><t xml:space="preserve"> DOS </t></si><si><r><t>Et</t></r><r><t>&#224;</t></r><rPh><t>x</t></rPh></si><si><t/></si></sst>)"},
        {"xl/worksheets/sheet1.xml",
         R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
         R"(<dimension ref="A1:E3"/><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c>)"
         R"(<c r="C1" t="s"><v>2</v></c><c r="D1" t="inlineStr"><is><t>note</t></is></c><c r="E1" t="s"><v>3</v></c></row>)"
         R"(<row r="2"><c r="A2"><v>101</v></c><c r="B2" s="1"><v>44930</v></c><c r="C2" s="2"><v>44930.5</v></c>)"
         R"(<c r="D2" t="b"><v>1</v></c><c r="E2" t="e"><v>#N/A</v></c></row>)"
         R"(<row r="3"><c r="A3" t="str"><f>A2&amp;"x"</f><v>101x</v></c><c s="3"><v>2.5</v></c><c t="d"><v>2024-02-29</v></c>)"
         R"(<c><v> 7 </v></c><c r="E3"><v>1e308</v></c></row></sheetData></worksheet>)"},
        {"xl/worksheets/sheet2.xml",
         R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
         R"(<row><c><v>1</v></c></row><row r="5"><c r="C5" t="inlineStr"><is><t>x</t><rPh><t>y</t></rPh></is></c></row></sheetData></worksheet>)"},
    };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built once per process; each call works on a copy, so a damaged part never reaches later
    // inputs.
    static const auto base = sound_workbook();
    auto parts = base;
    // If the macro names a path that is not in the map, operator[] adds it as an extra part.
    parts[CORVANE_FUZZ_PART] = std::string(reinterpret_cast<const char*>(data), size);
    // Odd lengths give pieces of 1 to 61 bytes, e.g. size 7 gives 8; even lengths give one
    // 65,536-byte piece.
    const std::size_t chunk = size % 2 ? 1 + size % 61 : std::size_t{1} << 16;
    try {
        // First every sheet with default options.
        corvane::read_xlsx_parts_all(parts, {}, chunk);
    } catch (const corvane::ReadError&) {
    }
    // Then with no header row and a single row, taking the path that stops early.
    corvane::ReadOptions no_header;
    no_header.header_row = std::nullopt;
    no_header.nrows = 1;
    try {
        corvane::read_xlsx_parts(parts, no_header, chunk);
    } catch (const corvane::ReadError&) {
    }
    return 0;
}
