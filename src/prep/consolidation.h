#pragma once
// Consolidation: Table 1, optionally joined with Table 2 on normalised keys, grouped by the
// chosen columns with per-group extremes, sums, distinct counts and value lists.
#include <optional>
#include <string>
#include <vector>

#include "data/table.h"
#include "data/table_join.h"
#include "prep/prep_error.h"

namespace corvane::prep {

struct ConsolidateChoice {
    // Each list in the order of the offered columns.
    std::vector<std::string> group, extremes, sum, unique, multi;
    bool do_max = true;
    bool do_min = false;
};

// The "Attenzione" stops of the choices.
void check_consolidate_choice(const ConsolidateChoice& choice);
// With Table 2 loaded both keys must be chosen ("Attenzione").
void check_join_keys(const std::string& key1, const std::string& key2);

// Distinct normalised Table 1 keys absent from Table 2.
std::size_t unmatched_t1_keys(const Table& t1, const Table& t2, const std::string& key1, const std::string& key2);
// The "Join Incompleto" question.
std::string incomplete_join_question(std::size_t unmatched);

// Table 1 alone, or joined with Table 2 on the normalised keys.
Table working_table(const Table& t1, const Table* t2, const std::string& key1, const std::string& key2, JoinKind kind);

// The grouped figures. Failures come as the "Errore" stop ("Errore durante l'elaborazione: ...").
Table consolidate(const Table& work, const ConsolidateChoice& choice);

// Columns that hold dates (the ones written as DD-MM-YYYY).
std::vector<bool> date_columns(const Table& table);
// One sheet "Consolidato": bold bordered header, every cell centred, dates DD-MM-YYYY.
void write_consolidated_xlsx(const std::string& path, const Table& table);
// "consolidato_{name of Table 1}", or "consolidato.xlsx" without a Table 1 path.
std::string consolidated_file_name(const std::string& table1_path);

// Wraps a failure of the processing as the "Errore" stop.
StopError processing_error(const std::string& what);

}  // namespace corvane::prep
