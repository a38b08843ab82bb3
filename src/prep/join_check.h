#pragma once
// Loading checks of the two-table tool and the join check: key statistics, the keys present
// on one side only, and the columns the joined table offers.
#include <optional>
#include <string>
#include <vector>

#include "data/table.h"
#include "prep/prep_error.h"

namespace corvane::prep {

// A Table 2 column whose name Table 1 already uses gets this ending in the joined table.
inline constexpr const char* kT2Suffix = "_T2";

// "Intestazioni Invalide" when a header holds "Unnamed:" or only digits.
std::optional<Notice> validate_columns(const Table& table, int table_num);
// "File Vuoto" for a table without rows; else "Analisi Dati T{n}" listing empty cells and
// mixed value kinds (at most 12 findings, then "... e altri {m} avvisi").
std::optional<Notice> validate_data_content(const Table& table, int table_num);
// The name of a value's kind in the mixed-kinds finding.
std::string value_kind_name(const Cell& c);

struct KeyStats {
    std::size_t total_rows_t1 = 0, total_rows_t2 = 0;
    std::size_t total_t1 = 0, total_t2 = 0;
    std::size_t matches = 0, only_t1 = 0, only_t2 = 0;
};

struct JoinCheck {
    KeyStats stats;
    std::vector<std::string> only_t1, only_t2;  // sorted as plain text
    std::vector<std::string> columns_active;
    Table preview;  // the first 10 rows of Table 1 left-joined with Table 2
    bool perfect() const { return only_t1.empty() && only_t2.empty(); }
};

// Stops with "Attenzione" when a key is not chosen. Missing keys are neither counted nor listed.
JoinCheck check_join(const Table& t1, const Table& t2, const std::string& key1, const std::string& key2);
// The "Join Applicato" box of a join without mismatches.
Notice join_applied_notice(const KeyStats& s);

// Column index by name, or a failure naming the column.
std::size_t column_index(const Table& t, const std::string& name);

}  // namespace corvane::prep
