/*
 * Builds a minimal single-font PDF 1.4 file as a string. All objects are assembled first. They are
 * then serialised in order, and the byte offset of each one is recorded for the cross-reference
 * table. The trailer points back at that table's offset. write_file stores the bytes unchanged.
 */
#pragma once
// Writes small PDF files for the tests: one content stream per page, Helvetica as /F1, with a
// correct cross-reference table.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace corvane::smpc::testing {

// Width and height become the MediaBox of every page, in points; the rulings test relies on the
// default height of 842 when it turns PDF coordinates into distances from the top.
inline std::string mini_pdf(const std::vector<std::string>& page_contents, double width = 595, double height = 842) {
    std::vector<std::string> objects;
    const std::size_t n = page_contents.size();
    // 1 catalog, 2 pages, 3 font, then per page: page object, content stream.
    std::string kids;
    // Page i's object number is 4 + 2i, so two pages give "4 0 R 6 0 R ".
    for (std::size_t i = 0; i < n; ++i) kids += std::to_string(4 + 2 * i) + " 0 R ";
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(n) + " >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    char box[64];
    std::snprintf(box, sizeof box, "[0 0 %g %g]", width, height);
    for (std::size_t i = 0; i < n; ++i) {
        objects.push_back(std::string("<< /Type /Page /Parent 2 0 R /MediaBox ") + box +
                          " /Resources << /Font << /F1 3 0 R >> >> /Contents " + std::to_string(5 + 2 * i) + " 0 R >>");
        // /Length is the byte size of the content as given; the newline added before endstream is
        // not counted.
        objects.push_back("<< /Length " + std::to_string(page_contents[i].size()) + " >>\nstream\n" + page_contents[i] +
                          "\nendstream");
    }
    std::string out = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Each offset is taken before the "N 0 obj" header is appended, so it points at the
        // object's first byte as the xref table requires.
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    std::size_t xref = out.size();
    // Entry 0 is the free-list head, so the table holds objects.size() + 1 entries; each entry is
    // exactly 20 bytes, for example "0000000123 00000 n \n".
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t off : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
        out += line;
    }
    // startxref gives the offset of the "xref" keyword, captured before the table was appended.
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return out;
}

inline void write_file(const std::string& path, const std::string& bytes) {
    // Binary mode keeps newline bytes untranslated; translation would shift every recorded offset.
    std::ofstream f(path, std::ios::binary);
    f << bytes;
}

}  // namespace corvane::smpc::testing
