/*
 * Picks a workbook reader by the file's first bytes, not its extension. It throws ReadError when
 * the file cannot be opened or matches neither signature. The single-table and all-sheets entry
 * points both sniff first and dispatch the same way.
 */
#include "data/workbook_file.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "data/read_error.h"
#include "data/xls_reader.h"
#include "data/xlsx_reader.h"

namespace corvane {

WorkbookFormat sniff_workbook_format(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ReadError("File non trovato: " + path);
    unsigned char head[8] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    // This needs at least four bytes read: P, K, 3, 4 selects xlsx.
    if (in.gcount() >= 4 && head[0] == 'P' && head[1] == 'K' && head[2] == 3 && head[3] == 4) return WorkbookFormat::Xlsx;
    static constexpr unsigned char kOle[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    // The second signature needs all eight bytes; a shorter file is Unknown.
    if (in.gcount() == 8 && std::memcmp(head, kOle, 8) == 0) return WorkbookFormat::Xls;
    return WorkbookFormat::Unknown;
}

namespace {
// noreturn lets the readers end their switch with this call and no return statement.
[[noreturn]] void unknown(const std::string& path) {
    throw ReadError("Il file " + std::filesystem::path(path).filename().string() +
                    " non è una cartella di lavoro Excel (xlsx o xls)");
}
}  // namespace

Table read_workbook_file(const std::string& path, const ReadOptions& options) {
    switch (sniff_workbook_format(path)) {
        case WorkbookFormat::Xlsx: return read_xlsx(path, options);
        case WorkbookFormat::Xls: return read_xls(path, options);
        case WorkbookFormat::Unknown: break;
    }
    unknown(path);
}

std::vector<NamedTable> read_workbook_file_all(const std::string& path, const ReadOptions& options) {
    switch (sniff_workbook_format(path)) {
        case WorkbookFormat::Xlsx: return read_xlsx_all(path, options);
        case WorkbookFormat::Xls: return read_xls_all(path, options);
        case WorkbookFormat::Unknown: break;
    }
    unknown(path);
}

}  // namespace corvane
