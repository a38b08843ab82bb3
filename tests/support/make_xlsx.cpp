/*
 * Writes the five parts a minimal xlsx package needs into a zip with libzip, and makes temporary
 * folders with odd names that are removed when the process exits. The sheet XML is built by hand,
 * row by row, with numeric cells written as values and all others as inline strings.
 */
#include "support/make_xlsx.h"
#include "support/odd_paths.h"

#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "data/value_text.h"

namespace corvane::test {

namespace {

// Converts a zero-based column index to spreadsheet letters in bijective base 26: 0 gives "A" and
// 25 gives "Z". For 26, the index becomes 27; its remainder gives "A" and its quotient 1 gives
// another "A", so the result is "AA".
std::string col_name(std::size_t c) {
    std::string s;
    ++c;
    while (c) {
        s.insert(s.begin(), static_cast<char>('A' + (c - 1) % 26));
        c = (c - 1) / 26;
    }
    return s;
}

// Escapes the XML special characters that may appear in cell text.
std::string escape(const std::string& s) {
    std::string out;
    for (char ch : s) {
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += ch;
        }
    }
    return out;
}

}  // namespace

void write_test_xlsx(const std::string& path, const std::vector<std::vector<std::string>>& rows) {
    std::string sheet = R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        sheet += "<row r=\"" + std::to_string(r + 1) + "\">";
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const std::string& v = rows[r][c];
            // An empty string writes no cell at all, so a reader sees a gap rather than an empty
            // text.
            if (v.empty()) continue;
            const std::string ref = col_name(c) + std::to_string(r + 1);
            // A value with spaces around it stays text even when it parses as a number, so " 12"
            // keeps its spaces, which xml:space="preserve" then protects.
            if (parse_number(v) && trim_view(v) == v)
                sheet += "<c r=\"" + ref + "\"><v>" + v + "</v></c>";
            else
                sheet += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + escape(v) + "</t></is></c>";
        }
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    const std::string workbook =
        R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
        R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)"
        R"(<sheet name="Foglio1" sheetId="1" r:id="rId1"/></sheets></workbook>)";
    const std::string rels =
        R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
        R"(</Relationships>)";
    const std::string root_rels =
        R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
        R"(</Relationships>)";
    const std::string types =
        R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
        R"(<Default Extension="xml" ContentType="application/xml"/>)"
        R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
        R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
        R"(</Types>)";
    // Removing any old file first, together with ZIP_TRUNCATE, means no earlier archive at the
    // path is reused.
    std::filesystem::remove(path);
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) throw std::runtime_error("cannot create " + path);
    const std::pair<const char*, const std::string*> parts[] = {{"[Content_Types].xml", &types},
                                                                {"_rels/.rels", &root_rels},
                                                                {"xl/workbook.xml", &workbook},
                                                                {"xl/_rels/workbook.xml.rels", &rels},
                                                                {"xl/worksheets/sheet1.xml", &sheet}};
    // libzip neither copies nor frees these buffers (last argument 0) and reads them when
    // zip_close writes the archive, so the strings must outlive the close; as locals, they do.
    for (const auto& [name, content] : parts)
        zip_file_add(z, name, zip_source_buffer(z, content->data(), content->size(), 0), ZIP_FL_OVERWRITE);
    if (zip_close(z) != 0) throw std::runtime_error("cannot write " + path);
}

std::string temp_dir() {
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / (std::string(kOddFolderPrefix) + "XXXXXX")).string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    // `made` is constructed before the atexit handler is registered, so the handler runs before
    // `made` is destroyed at exit. The static bool registers the handler only once, on the first
    // call.
    static std::vector<std::string> made;
    static const bool cleanup = [] {
        std::atexit([] {
            for (const auto& d : made) {
                std::error_code ec;
                fs::remove_all(d, ec);
            }
        });
        return true;
    }();
    (void)cleanup;
    made.push_back(tmpl);
    return tmpl;
}

}  // namespace corvane::test
