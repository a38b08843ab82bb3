/*
 * Checks that broken or hostile xlsx files end in a ReadError with an Italian message, and that a
 * bare workbook with only the required parts still reads. Test archives are built with libzip from
 * a map of part names to contents. kWorkbook and kRels give a workbook whose one sheet points to
 * xl/worksheets/sheet1.xml, so most cases vary only that sheet. Expected messages are matched as
 * substrings.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <map>

#include "data/read_error.h"
#include "data/workbook_file.h"
#include "data/xlsx_reader.h"
#include "data/zip_archive.h"

using namespace corvane;

namespace {

// The CORVANE_FIXTURES macro gives the fixtures root; the named files are looked up under its
// workbooks folder.
std::string fixture(const std::string& name) { return std::string(CORVANE_FIXTURES) + "/workbooks/" + name; }

// Writes a zip with the given parts into the test's temporary folder.
std::string make_zip(const std::string& name, const std::map<std::string, std::string>& parts) {
    const std::string path = (std::filesystem::temp_directory_path() / ("corvane_" + name)).string();
    // Removes any file left by an earlier run with the same name; ZIP_TRUNCATE also starts the
    // archive empty.
    std::filesystem::remove(path);
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    EXPECT_NE(z, nullptr);
    for (const auto& [part, content] : parts) {
        // With freep 0, libzip does not take the buffer, and it reads sources only when the
        // archive is closed. Each content string must therefore live on in parts until zip_close
        // below.
        zip_source_t* src = zip_source_buffer(z, content.data(), content.size(), 0);
        zip_file_add(z, part.c_str(), src, ZIP_FL_OVERWRITE);
    }
    // The parts are written at close, so a write failure shows up here.
    EXPECT_EQ(zip_close(z), 0);
    return path;
}

// One sheet, S, linked through relationship rId1; kRels resolves rId1 to worksheets/sheet1.xml,
// relative to the xl folder.
const std::string kWorkbook =
    R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)"
    R"(<sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)";
const std::string kRels =
    R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
    R"(</Relationships>)";

// Only ReadError is caught, so any other exception escapes and fails the test. No exception at all
// gives "no error", which no expected message contains.
std::string read_error_of(const std::string& path) {
    try {
        read_workbook_file(path);
    } catch (const ReadError& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(MalformedFiles, EachGivesAClearError) {
    struct Case {
        std::string path;
        std::string expected;  // part of the message
    } cases[] = {
        {fixture("not_a_zip.xlsx"), "non è una cartella di lavoro Excel"},
        {fixture("truncated.xlsx"), "non è una cartella di lavoro Excel (xlsx) leggibile"},
        {fixture("does_not_exist.xlsx"), "File non trovato"},
        {make_zip("no_workbook.xlsx", {{"hello.txt", "hi"}}), "manca il workbook"},
        {make_zip("no_sheet.xlsx", {{"xl/workbook.xml", kWorkbook}, {"xl/_rels/workbook.xml.rels", kRels}}),
         "Foglio mancante"},
        {make_zip("bad_xml.xlsx", {{"xl/workbook.xml", kWorkbook},
                                   {"xl/_rels/workbook.xml.rels", kRels},
                                   {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row><c><v>1</v></row>"}}),
         "XML non valido"},
        {make_zip("bad_string_index.xlsx",
                  {{"xl/workbook.xml", kWorkbook},
                   {"xl/_rels/workbook.xml.rels", kRels},
                   {"xl/worksheets/sheet1.xml", R"(<worksheet><sheetData><row r="1"><c r="A1" t="s"><v>7</v></c></row></sheetData></worksheet>)"}}),
         "stringa condivisa inesistente"},
    };
    // The second read_error_of call is evaluated only when the expectation fails, to print the
    // message actually given.
    for (const auto& c : cases) EXPECT_NE(read_error_of(c.path).find(c.expected), std::string::npos) << c.path << ": " << read_error_of(c.path);
}

TEST(MalformedFiles, RefusesDocumentTypeDeclarations) {
    // The entity chain would multiply inside the cell text. The reader must refuse the declaration
    // itself, with a message naming DTD.
    const std::string laughs = R"(<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY lol "lol"><!ENTITY lol2 "&lol;&lol;&lol;&lol;">]>)"
                               R"(<worksheet><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>&lol2;</t></is></c></row></sheetData></worksheet>)";
    const auto path = make_zip("dtd.xlsx", {{"xl/workbook.xml", kWorkbook},
                                            {"xl/_rels/workbook.xml.rels", kRels},
                                            {"xl/worksheets/sheet1.xml", laughs}});
    EXPECT_NE(read_error_of(path).find("DTD"), std::string::npos) << read_error_of(path);
}

TEST(MalformedFiles, RefusesAZipBomb) {
    // 64 MB of one repeated cell deflate to a few dozen kilobytes.
    std::string sheet = R"(<worksheet><sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData>)";
    // 64u << 20 is 67,108,864 spaces placed after sheetData but inside the root, so the XML stays
    // well formed and only its size is at stake.
    sheet += std::string(64u << 20, ' ');
    sheet += "</worksheet>";
    const auto path = make_zip("bomb.xlsx", {{"xl/workbook.xml", kWorkbook},
                                             {"xl/_rels/workbook.xml.rels", kRels},
                                             {"xl/worksheets/sheet1.xml", sheet}});
    EXPECT_NE(read_error_of(path).find("zip bomb"), std::string::npos) << read_error_of(path);
}

TEST(MalformedFiles, AMinimalWorkbookWithoutStylesOrStringsReads) {
    const auto path = make_zip(
        "minimal.xlsx",
        {{"xl/workbook.xml", kWorkbook},
         {"xl/_rels/workbook.xml.rels", kRels},
         {"xl/worksheets/sheet1.xml",
          R"(<worksheet><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>a</t></is></c><c r="C1" t="inlineStr"><is><t>a</t></is></c></row>)"
          R"(<row r="3"><c r="A3"><v>2.5</v></c><c r="B3" t="b"><v>1</v></c><c r="C3" t="e"><v>#N/A</v></c></row><row r="5"/></sheetData></worksheet>)"}});
    // Row 1 is the header. B1 is absent, so column 1 becomes "Unnamed: 1", and the second "a"
    // becomes "a.1". Data row 0 is the absent row 2, all empty. Data row 1 is row 3, where t="b"
    // gives a boolean and t="e" keeps the error text.
    const Table t = read_xlsx(path);
    EXPECT_EQ(t.column_names(), (std::vector<std::string>{"a", "Unnamed: 1", "a.1"}));
    ASSERT_EQ(t.row_count(), 2u);  // the blank row 2 stays, the empty row 5 at the end goes
    EXPECT_TRUE(t.at(0, 0).empty());
    EXPECT_EQ(t.at(1, 0).as_number(), 2.5);
    EXPECT_TRUE(t.at(1, 1).as_bool());
    EXPECT_EQ(t.at(1, 2).as_text(), "#N/A");
}

// Every reason libzip can give reaches the user in Italian, never in libzip's own English.
TEST(MalformedFiles, EveryZipReasonIsItalian) {
    // Runs one code past the last one libzip defines; that code must fall back to "errore zip"
    // followed by the number.
    for (int code = ZIP_ER_OK; code <= ZIP_ER_CANCELLED + 1; ++code) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        const std::string english = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        const std::string text = zip_error_text(code);
        EXPECT_FALSE(text.empty()) << code;
        EXPECT_NE(text, english) << code;
    }
    EXPECT_EQ(zip_error_text(ZIP_ER_EXISTS), "il file esiste già");
    EXPECT_EQ(zip_error_text(ZIP_ER_CANCELLED + 1), "errore zip " + std::to_string(ZIP_ER_CANCELLED + 1));
}
