#pragma once
// Helpers of the pharmacovigilance tests: fixtures, what openpyxl and poppler find in exports.
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "data/test_files.h"

namespace corvane::pvtest {

inline const std::string kAdrCsv = CORVANE_FIXTURES "/csv/crlf.csv";
inline const std::string kLineListing = CORVANE_FIXTURES "/workbooks/header_row6.xlsx";

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void put_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// What openpyxl finds: "cell Sheet!A1" / "width Sheet!A" / "sheet Name" -> the rest of the line
// ("type=s value=Nausea fill=FFFFFF font=000000 bold=0 ... h=left ...").
inline std::map<std::string, std::string> openpyxl_view(const std::string& path) {
    int status = 0;
    const std::string out = corvane::testing::run_command(
        "/usr/bin/python3 " + corvane::testing::shell_quote(CORVANE_TESTS_DIR "/data/xlsx_styles.py") + " " +
            corvane::testing::shell_quote(path) + " 2>&1",
        &status);
    std::map<std::string, std::string> view;
    if (status != 0) {
        view["error"] = out;
        return view;
    }
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        const auto bang = line.find('!');
        const auto end = bang == std::string::npos ? std::string::npos : line.find(' ', bang);
        if (end == std::string::npos) view[line] = "";
        else view[line.substr(0, end)] = line.substr(end + 1);
    }
    return view;
}

// One field ("fill", "bold", "value", ...) of an openpyxl_view line.
inline std::string field(const std::string& line, const std::string& name) {
    const std::string key = name + "=";
    std::size_t at = line.rfind(" " + key) == std::string::npos ? (line.rfind(key, 0) == 0 ? 0 : std::string::npos)
                                                                : line.rfind(" " + key) + 1;
    if (at == std::string::npos) return "?";
    at += key.size();
    if (name == "value") {  // values may hold blanks: up to " fill="
        const auto end = line.find(" fill=", at);
        return line.substr(at, end - at);
    }
    return line.substr(at, line.find(' ', at) - at);
}

inline int pdf_pages(const std::string& path) {
    const std::string info = corvane::testing::run_command("pdfinfo " + corvane::testing::shell_quote(path) + " 2>&1");
    const auto at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// The text of one page, in reading order, with its layout kept.
inline std::string pdf_page_text(const std::string& path, int page) {
    const std::string p = std::to_string(page);
    return corvane::testing::run_command("pdftotext -layout -f " + p + " -l " + p + " " +
                                         corvane::testing::shell_quote(path) + " - 2>&1");
}

}  // namespace corvane::pvtest
