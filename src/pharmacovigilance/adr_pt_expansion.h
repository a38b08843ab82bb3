#pragma once
// Line listings of ADR reports: one row per report with the headings on row 6, expanded into one
// row per reaction line, with serious reactions and suspect drugs marked.
#include <array>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/table.h"

namespace corvane {

inline constexpr int kPtHeaderRow = 6;

inline constexpr std::array<const char*, 8> kPtRequiredColumns = {
    "codice rnf", "data inserimento", "tipo segnalazione", "età", "sesso", "reazione avversa", "farmaco", "decesso"};

inline constexpr const char* kPtCounter = "contatore";
inline constexpr const char* kPtRnf = "codice rnf";
inline constexpr const char* kPtInsertion = "data inserimento";
inline constexpr const char* kPtReaction = "reazione avversa";
inline constexpr const char* kPtReactionDate = "data reazione";
inline constexpr const char* kPtDrug = "farmaco";

inline constexpr const char* kSeriousMark = "🔴 (G)";
inline constexpr const char* kSuspectMark = "🔵 (S)";

struct PtDisplayColumn {
    const char* name;
    int width_px;  // in the table view
    bool stretch;
};

// The columns of the working table, of the view and of the exports, in this order.
inline constexpr std::array<PtDisplayColumn, 10> kPtDisplayColumns = {{
    {"contatore", 60, false},
    {"codice rnf", 140, false},
    {"data inserimento", 110, false},
    {"tipo segnalazione", 130, false},
    {"età", 60, false},
    {"sesso", 60, false},
    {"data reazione", 100, false},
    {"reazione avversa", 350, true},
    {"farmaco", 300, true},
    {"decesso", 70, false},
}};

std::vector<std::string> pt_display_columns();

// Required columns missing from row 6; the message is the text of the "Errore Colonne" box.
class PtMissingColumns : public std::runtime_error {
public:
    explicit PtMissingColumns(const std::vector<std::string>& missing);
    std::vector<std::string> missing;
};

// The eight required columns (names matched trimmed and in any letter case) under their
// lower-case names, "data inserimento" as dd/mm/yyyy text (empty when it is no date; text
// dates are read day first). Throws PtMissingColumns.
Table select_pt_columns(const Table& raw);

// The lines of a cell's text, each trimmed, empty ones dropped.
std::vector<std::string> cell_lines(const Cell& c);

// The drug lines joined by "; ", every "(S)" marked "🔵 (S)".
std::string pt_drug_text(const Cell& c);

struct PtReactionLine {
    std::string reaction;  // without its dates, trimmed, every "(G)" marked "🔴 (G)"
    std::string date;      // the first date (dd/mm/yyyy or mm/yyyy) as written, or empty
    bool operator==(const PtReactionLine&) const = default;
};
PtReactionLine split_reaction_line(std::string_view line);

// Called before each report: `done` of `total` reports expanded so far.
using PtProgress = std::function<void(std::size_t done, std::size_t total)>;
// The bar's value while expanding: done / total × 90.
double expansion_percent(std::size_t done, std::size_t total);

// One row per reaction line of each report, in file order, with the columns of
// kPtDisplayColumns; a report without reaction lines keeps one row with an empty reaction.
// Rows are numbered by their position in the result.
Table expand_pt_reports(const Table& reports, const PtProgress& progress = {});

// Reading a line-listing file: headings on row 6, required columns, expansion.
Table load_pt_file(const std::string& path, const PtProgress& progress = {});

}  // namespace corvane
