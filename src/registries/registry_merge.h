#pragma once
// The open and closed monitoring registries: the date in a file's name, reading and cleaning one
// workbook, merging the closed rows with the active ones, and the texts of the boxes.
#include <optional>
#include <string>

#include "data/table.h"

namespace corvane {

inline constexpr const char* kOriginClosed = "Chiusi";
inline constexpr const char* kOriginActive = "Attivi";

// "{day}/{month}/{year}" from the first "dd?mm?yyyy" in the file name (folder left out), where
// ? is an optional "-", ".", "/" or blank. The digits are taken as found, not validated.
std::optional<std::string> extract_date(const std::string& file_name);

struct CleanedRegistry {
    Table table;             // with `Origine` as its last column
    std::size_t dropped = 0; // rows without a drug, and empty rows
};

// Rows without a drug and empty rows dropped, date columns as texts, `Origine` appended.
CleanedRegistry clean_registry(Table table, const std::string& origin);
// The first sheet of a workbook, header on row 1, cleaned. Throws what the reader throws.
CleanedRegistry load_registry_file(const std::string& path, const std::string& origin);

// The closed rows, then the active ones. Columns: the closed file's (with `Origine`), then those
// only the active file has, in its order; names matched exactly.
Table merge_registries(const Table& chiusi, const Table& attivi);

// What the date label shows after an active-file load, given both dates (none: unchanged), and
// whether the user must first confirm dates that differ.
struct AttiviDateOutcome {
    bool ask = false;
    std::optional<std::string> label;
};
AttiviDateOutcome attivi_date_outcome(const std::optional<std::string>& chiusi_date,
                                      const std::optional<std::string>& attivi_date);

std::string date_label_text(const std::string& date);  // "registri al {date}"
std::string chiusi_loaded_text(std::size_t valid, std::size_t dropped);
std::string date_mismatch_text(const std::string& chiusi_date, const std::string& attivi_date);
std::string load_summary_text(std::size_t c, std::size_t a, std::size_t dc, std::size_t da);

}  // namespace corvane
