#pragma once
// The innovative-drugs workbook (one sheet per group of drugs) and the early-access list, in
// one table: loading each kind, keeping the other kind's rows, the column order, the origin
// choices and the row colours.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/read_options.h"
#include "data/table.h"

namespace corvane {

inline constexpr const char* kOriginEap = "EAP_1";
inline constexpr const char* kEapPrefix = "EAP";

struct InnovativiFile {
    Table table;                          // the sheets stacked, `Origine` first, names trimmed
    std::vector<std::string> sheet_names; // in workbook order
    std::size_t ignored = 0;              // rows without a drug and empty rows, all sheets
};

// Steps on the sheets as read: rows without a drug and empty rows dropped, `Origine` with the
// sheet's name as first column, dates as texts; then stacked and the names trimmed.
InnovativiFile prepare_innovativi_sheets(std::vector<NamedTable> sheets);
// Every sheet of the workbook, header on row 1.
InnovativiFile load_innovativi_file(const std::string& path);

// The early-access list as read (header on row 3): names trimmed, "azienda farmaceutica" named
// "Titolare aic" and "principio attivo (nome commerciale)" "Principio attivo", empty rows
// dropped, `Origine` "EAP_1" as last column, dates as texts.
Table prepare_eap_table(Table raw);
Table load_eap_file(const std::string& path);

// The combined table (`combined` none before the first load) after an innovative-drugs load: the new rows, then the early-access rows
// kept from `combined` (their columns named as the new ones when they differ only in case or
// surrounding blanks). Columns reordered.
Table combine_innovativi(const Table* combined, const Table& fresh);
// The combined table after an early-access load: the innovative-drugs rows kept from
// `combined`, then the new rows (named as the kept columns when they differ only in case or
// surrounding blanks). Columns reordered.
Table combine_eap(const Table* combined, const Table& eap);

// The columns holding "indicazione" go right after the first "titolare aic" column; then the
// columns holding both "link" and "report" right after the first "origine" column.
void reorder_indicazione_columns(Table& table);

// "Tutti", then the distinct `Origine` values in order of first appearance.
std::vector<std::string> innovativi_origin_choices(const Table& table);

enum class RowTag { None, Eap, Foglio1, Foglio2, Foglio3, Foglio4 };

struct RowTagStyle {
    const char* name;        // "eap_row", "foglio1_row" ...
    const char* background;  // colour names as Qt reads them
    const char* text;
    const char* legend;      // " Positivo " ...
};

// The colour of a row by its origin and the sheet order of the workbook loaded last.
RowTag row_tag(std::string_view origin, const std::vector<std::string>& sheet_names);
const RowTagStyle& row_tag_style(RowTag tag);
// The legend's order: the four sheets, then the early-access rows.
std::vector<RowTag> legend_tags();

std::string innovativi_loaded_text(std::size_t sheets, std::size_t rows, std::size_t ignored);
std::string eap_loaded_text(std::size_t rows);

}  // namespace corvane
