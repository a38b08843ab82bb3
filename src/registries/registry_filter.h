#pragma once
// Narrowing the registry table: the global search, the per-column filter records and the
// origin choice. Containment is plain text containment, lower-cased on both sides.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/table.h"
#include "registries/cell_texts.h"

namespace corvane {

struct FilterRecord {
    enum class Type { Exact, Text };
    Type type = Type::Text;
    std::string value;
    std::optional<std::string> column;  // none: any column

    bool operator==(const FilterRecord&) const = default;
};

// The chip's text: "'{value}'{where}" or "contiene '{value}'{where}", {where} being
// " in '{column}'" for a record that names a column.
std::string chip_text(const FilterRecord& f);

// The search text as it applies: lower-cased and trimmed; none below three characters.
std::optional<std::string> effective_search(std::string_view search);

// The rows of `table`, in table order, that pass the search, every record (all of them) and the
// origin choice ("Tutti": any origin; otherwise the `Origine` cell equals it exactly).
std::vector<std::size_t> filter_rows(const Table& table, const CellTexts& texts, std::string_view search,
                                     const std::vector<FilterRecord>& filters, std::string_view origin);

}  // namespace corvane
