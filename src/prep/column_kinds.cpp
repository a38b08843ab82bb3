/*
 * Decides whether a column holds dates, numbers or text and converts its cells to match.
 * extremes_kind keeps a column that is already all datetimes. For a date-named column it accepts
 * day-first dates if half the non-empty cells parse. Otherwise it accepts numbers at 80% and, for
 * other names, dates at 80%. Whatever is left becomes text, with new strings made through the
 * table's pool.
 */
#include "prep/column_kinds.h"

#include <iostream>

#include "data/dates.h"
#include "data/value_text.h"

namespace corvane::prep {

namespace {

// Converted cells, in the input's positions, plus how many of them converted.
struct Parsed {
    std::vector<Cell> cells;
    std::size_t parsed = 0;
};

// Cells that are empty or do not parse stay empty in the result.
Parsed as_dates(const std::vector<Cell>& cells) {
    Parsed p;
    p.cells.resize(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].empty()) continue;
        if (auto ms = cell_to_datetime(cells[i], DateOrder::DayFirst)) {
            p.cells[i] = Cell::datetime(*ms);
            ++p.parsed;
        }
    }
    return p;
}

std::optional<double> number_of(const Cell& c) {
    if (c.is_number()) return c.as_number();
    if (c.is_text()) return parse_number(c.as_text());
    return std::nullopt;
}

// At least `share` of n (n > 0).
bool enough(std::size_t parsed, std::size_t n, double share) {
    return n > 0 && static_cast<double>(parsed) >= share * static_cast<double>(n);
}

}  // namespace

// Case-insensitive substring match, so both "Data_nascita" and "Update" count as date names.
bool is_date_named(const std::string& column_name) {
    const std::string lower = to_lower(column_name);
    return lower.find("data") != std::string::npos || lower.find("date") != std::string::npos;
}

std::vector<Cell> to_numbers(const std::vector<Cell>& cells) {
    std::vector<Cell> out(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (auto v = number_of(cells[i])) out[i] = Cell::number(*v);
    return out;
}

// n counts only non-empty cells, and each share is measured against n, not the column length.
KindedColumn extremes_kind(const std::string& name, const std::vector<Cell>& cells, Table& pool) {
    std::size_t n = 0;
    bool all_dates = true;
    for (const auto& c : cells) {
        if (c.empty()) continue;
        ++n;
        if (!c.is_datetime()) all_dates = false;
    }
    try {
        if (n > 0 && all_dates) return {ValueKind::Date, cells};
        const bool date_named = is_date_named(name);
        if (date_named) {
            auto d = as_dates(cells);
            // Date-named columns need only half their non-empty cells to parse, and they are tried
            // before numbers.
            if (enough(d.parsed, n, 0.5)) return {ValueKind::Date, std::move(d.cells)};
        }
        std::vector<Cell> numbers = to_numbers(cells);
        std::size_t parsed = 0;
        for (const auto& c : numbers) parsed += !c.empty();
        // For example, with 10 non-empty cells of which 8 are numeric, the column becomes Number,
        // and the 2 that fail become empty cells.
        if (enough(parsed, n, 0.8)) return {ValueKind::Number, std::move(numbers)};
        if (!date_named) {
            auto d = as_dates(cells);
            if (enough(d.parsed, n, 0.8)) return {ValueKind::Date, std::move(d.cells)};
        }
    } catch (const std::exception& e) {
        std::cout << "DEBUG: Errore critico elaborazione colonna " << name << ": " << e.what() << std::endl;
    }
    KindedColumn text{ValueKind::Text, std::vector<Cell>(cells.size())};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].empty()) continue;
        // Text cells are kept. Other cells are turned into their text form through pool.make_text.
        text.cells[i] = cells[i].is_text() ? cells[i] : pool.make_text(text_form(cells[i]));
    }
    return text;
}

}  // namespace corvane::prep
