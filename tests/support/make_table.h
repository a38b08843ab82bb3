/*
 * Builds a Table from column names and rows of loosely typed values, turning each value into the
 * matching Cell kind.
 */
#pragma once
// Builds small tables for tests: make_table({"code", "sex"}, {{101, "m"}, {102, nullptr}}).
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "data/dates.h"
#include "data/table.h"

namespace corvane::test {

struct Date {
    int y;
    unsigned m, d;
    int h = 0;
};

// Implicit constructors let braced rows mix ints, doubles, strings, dates, booleans and nullptr.
// An int is stored as a double and nullptr as an empty value.
struct V {
    std::variant<std::monostate, double, std::string, Date, bool> v;
    V(std::nullptr_t) {}
    V(int i) : v(static_cast<double>(i)) {}
    V(double d) : v(d) {}
    V(const char* s) : v(std::string(s)) {}
    V(std::string s) : v(std::move(s)) {}
    V(Date d) : v(d) {}
    V(bool b) : v(b) {}
};

inline Table make_table(const std::vector<std::string>& names, const std::vector<std::vector<V>>& rows) {
    Table t;
    std::vector<std::vector<Cell>> cols(names.size());
    for (const auto& row : rows)
        for (std::size_t c = 0; c < names.size(); ++c) {
            Cell cell;
            // A row shorter than the names, or a null value, leaves a default Cell; entries beyond
            // the last name are ignored.
            if (c < row.size()) {
                const auto& v = row[c].v;
                if (auto* d = std::get_if<double>(&v)) cell = Cell::number(*d);
                else if (auto* s = std::get_if<std::string>(&v)) cell = t.make_text(*s);
                else if (auto* dt = std::get_if<Date>(&v)) cell = Cell::datetime(make_datetime(dt->y, dt->m, dt->d, dt->h));
                else if (auto* b = std::get_if<bool>(&v)) cell = Cell::boolean(*b);
            }
            cols[c].push_back(cell);
        }
    for (std::size_t c = 0; c < names.size(); ++c) t.add_column(names[c], std::move(cols[c]));
    // With no columns the rows would vanish, so the row count is set directly.
    if (names.empty()) t.resize_rows(rows.size());
    return t;
}

// The text form of every cell of a column ("" for missing).
std::vector<std::string> column_texts(const Table& t, const std::string& name);

}  // namespace corvane::test
