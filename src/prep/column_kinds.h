#pragma once
// The kind an extremes column is compared as, decided from its values: dates it already
// holds; for a name with "data"/"date", day-first dates when at least half parse; numbers when
// at least 80 % parse; for other names, day-first dates when at least 80 % parse; else texts.
#include <string>
#include <vector>

#include "data/cell.h"
#include "data/table.h"

namespace corvane::prep {

enum class ValueKind { Date, Number, Text };

struct KindedColumn {
    ValueKind kind;
    std::vector<Cell> cells;  // converted; values that do not fit are missing
};

bool is_date_named(const std::string& column_name);
// New texts (the text kind) are made in `pool`.
KindedColumn extremes_kind(const std::string& name, const std::vector<Cell>& cells, Table& pool);
// Numbers as they are, texts that read as numbers; everything else missing.
std::vector<Cell> to_numbers(const std::vector<Cell>& cells);

}  // namespace corvane::prep
