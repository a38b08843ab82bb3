/*
 * Picks the reader of an ADR file from its extension and passes the one-based header row to it.
 */
#include "pharmacovigilance/adr_file.h"

#include "data/csv_reader.h"
#include "data/value_text.h"
#include "dataset/read_workbook.h"

namespace corvane {

bool is_csv_path(const std::string& path) {
    // The comparison ignores case, so "REPORT.CSV" counts. A path shorter than four characters is
    // never CSV.
    return path.size() >= 4 && to_lower_ascii(std::string_view(path).substr(path.size() - 4)) == ".csv";
}

Table read_adr_file(const std::string& path, int header_row) {
    if (is_csv_path(path)) {
        CsvOptions options;
        options.encoding = CsvEncoding::Utf8;
        options.header_row = header_row;
        return read_csv(path, options);
    }
    ReadOptions options;
    // A workbook is read from sheet 0 through read_workbook, so the single-delivery filter can
    // apply to it.
    options.sheet = SheetByIndex{0};
    options.header_row = header_row;
    return read_workbook(path, options);
}

}  // namespace corvane
