/*
 * Reads the CSV with every field as text, rejects a file with no columns, and then builds a table
 * of exactly the kRwdColumns, in their order. Each fixed column is looked up by name in the file.
 */
#include "pharmacovigilance/rwd_studies.h"

#include "data/csv_reader.h"
#include "data/read_error.h"
#include "data/value_text.h"

namespace corvane {

const std::array<RwdColumn, 14> kRwdColumns = {{
    {"Title", "STUDY\nTITLE"},
    {"URL LINK", "URL\nLINK"},
    {"EU PAS number", "EU PAS\nNUMBER"},
    {"Study description", "STUDY\nDESCRIPTION"},
    {"Scope of the study", "STUDY\nSCOPE"},
    {"Anatomical Therapeutic Chemical (ATC) code", "ATC\nCODE"},
    {"Medicinal product name", "DRUG\nNAME"},
    {"Medicinal condition to be studied", "STUDY\nCONDITION"},
    {"Outcomes", "OUTCOMES"},
    {"Study start date (Planned)", "START DATE\n(PLANNED)"},
    {"Date of final study report (Planned)", "FINAL REP.\n(PLANNED)"},
    {"Date of final study report (Actual)", "FINAL REP.\n(ACTUAL)"},
    {"Was the study required by a regulatory body?", "REGUL.\nREQ."},
    {"Is the study required by a Risk Management Plan (RMP)?", "RMP\nREQ."},
}};

Table pick_rwd_columns(const Table& read) {
    std::vector<std::string> file_names;
    // File names are trimmed and lower-cased once; the fixed names are only lower-cased, since
    // they have no outer blanks.
    for (const auto& col : read.columns()) file_names.push_back(to_lower(trim_view(col.name)));
    Table out(read.pool());
    for (const auto& wanted : kRwdColumns) {
        const std::string key = to_lower(wanted.name);
        // Starts as a column of empty cells, one per row, which stays as it is when no file column
        // matches.
        std::vector<Cell> cells(read.row_count());
        for (std::size_t c = 0; c < file_names.size(); ++c)
            if (file_names[c] == key) {
                cells = read.column(c).cells;
                // Stops at the first match, so among duplicate names the leftmost column is taken.
                break;
            }
        out.add_column(wanted.name, std::move(cells));
    }
    return out;
}

EmaList read_rwd_studies(const std::string& path) {
    CsvOptions options;
    options.encoding = CsvEncoding::Utf8ThenLatin1;
    // Numbers stay text as written instead of being converted.
    options.typed_numbers = false;
    const Table read = read_csv(path, options);
    // A CSV that yields no columns is rejected here, before any column is picked.
    if (read.column_count() == 0) throw ReadError("Il file CSV è vuoto");
    return EmaList{pick_rwd_columns(read), file_name_of(path)};
}

}  // namespace corvane
