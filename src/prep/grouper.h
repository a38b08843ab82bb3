#pragma once
// The grouper: raw dispensing rows grouped into dispensing records with the nine standard
// columns (id, id_oper, code, ddn, sex, drug_id, dos, mg, pdd).
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/table.h"
#include "prep/prep_error.h"

namespace corvane::prep {

// The column of exactly this name; otherwise the first, in table order, whose name contains
// it without regard to case ("mg" finds mg_tot, "dos" finds dosaggio).
std::optional<std::size_t> find_normalized_column(const Table& table, std::string_view name);

// The columns a loaded workbook should have; the load goes on without them.
std::vector<std::string> missing_required_columns(const Table& table);
// "Campi Mancanti" when columns are missing, else "Successo".
Notice required_columns_notice(const Table& table);

// The drugs offered for a PDD value: the distinct non-missing values of the drug column as
// texts, sorted as text; none when the table has no drug column.
std::optional<std::vector<std::string>> pdd_drugs(const Table& table);

// A working copy's date-like columns (name containing "date", "data" or "ddn") as dates:
// ambiguous texts month first, values that cannot be read become missing.
void convert_date_like_columns(Table& table);

struct GrouperChoice {
    std::vector<std::string> group;  // in table order
    std::vector<std::string> max;    // in table order
    std::string sum;
    std::string start_id = "1";
    std::string id_oper = "OP_001";
    // Drug as listed -> entry text.
    std::vector<std::pair<std::string, std::string>> pdd_entries;
};

struct GrouperResult {
    Table table;
    std::optional<Notice> pdd_warning;  // "Attenzione Mappatura PDD"
};

// The checks that stop before any work ("Attenzione", "Errore PDD"), then the grouping. Every
// stop is a StopError; any other failure comes as "Errore di Elaborazione".
GrouperResult group_dispensing(const Table& df, const GrouperChoice& choice);

// The first rows as a text table; dates as yyyy-mm-dd and missing dates as empty text.
std::string grouper_preview(const Table& table, std::size_t rows = 10);

// One sheet "Sheet1": the column names in row 1, then the rows, date-times as date cells.
void write_grouper_xlsx(const std::string& path, const Table& table);

}  // namespace corvane::prep
