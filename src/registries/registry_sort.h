#pragma once
// Sorting the displayed rows of a registry table by one column. The key of a row comes from
// the cell's text: a date read day first for the tool's date columns, a number for
// "contatore", the lower-case text for any other column. Missing keys (empty cells, texts that
// are no date or no number) go last in both directions; rows with equal keys keep their order.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "registries/cell_texts.h"
#include "registries/registry_profile.h"

namespace corvane {

enum class SortKeyKind { Date, Number, Text };

SortKeyKind sort_key_kind(const RegistryProfile& p, std::string_view column);

// The column that a sort column name designates: the first with exactly that name, else the
// first with that name in another case.
std::optional<std::size_t> resolve_sort_column(const std::vector<std::string>& names, std::string_view sort_column);

std::vector<std::size_t> sort_rows(const CellTexts& texts, std::size_t col, SortKeyKind kind, bool ascending,
                                   const std::vector<std::size_t>& rows);

}  // namespace corvane
