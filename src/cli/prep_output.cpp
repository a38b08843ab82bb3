/*
 * Converts table cells to JSON values and streams one JSON object whose "rows" field is written
 * straight from a Table. It also turns comma-separated column options into a checked subset of the
 * offered names, in the order they are offered. Only the fields before and after the rows, plus
 * one row at a time, are ever held as Json.
 */
#include "cli/prep_output.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "data/dates.h"
#include "data/value_text.h"

namespace corvane::cli {

Json cell_value_json(const Cell& c) {
    switch (c.kind()) {
        case Cell::Kind::Empty: return Json();
        case Cell::Kind::Number: return Json(c.as_number());
        case Cell::Kind::DateTime: return Json(format_iso_datetime(c.as_datetime(), 'T'));
        // Every other kind of cell is written as its text form.
        default: return Json(text_form(c));
    }
}

void print_with_rows(std::ostream& out, const std::vector<std::pair<std::string, Json>>& before, const Table& rows,
                     const std::vector<std::pair<std::string, Json>>& after) {
    bool first = true;
    auto field = [&](const std::string& key) {
        // The key goes through Json so it is escaped. "{" opens the object before the first key
        // and ", " separates later ones, so fields come out as before, then rows, then after.
        out << (first ? "{" : ", ") << Json(key).dump() << ": ";
        first = false;
    };
    // The comma operator writes the key, then its value.
    for (const auto& [key, value] : before) field(key), out << value.dump();
    field("rows");
    out << '[';
    for (std::size_t r = 0; r < rows.row_count(); ++r) {
        Json row = Json::array();
        for (std::size_t c = 0; c < rows.column_count(); ++c) row.push(cell_value_json(rows.at(r, c)));
        // Each row is built, dumped and dropped before the next one.
        out << (r ? ", " : "") << row.dump();
    }
    out << ']';
    for (const auto& [key, value] : after) field(key), out << value.dump();
    out << "}\n";
}

Json column_names_json(const std::vector<std::string>& names) {
    Json out = Json::array();
    for (const auto& n : names) out.push(n);
    return out;
}

std::vector<std::string> columns_in_order(const std::vector<std::string>& values, const std::vector<std::string>& offered) {
    std::set<std::string> wanted;
    for (const auto& v : values) {
        std::size_t start = 0;
        // The "<=" lets an empty string or a trailing comma produce one last empty piece, which is
        // skipped: "A,,B," gives "A", "", "B", "" and keeps A and B.
        while (start <= v.size()) {
            const auto comma = v.find(',', start);
            const std::string name = v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            if (!name.empty()) {
                if (std::find(offered.begin(), offered.end(), name) == offered.end())
                    throw std::runtime_error("colonna sconosciuta: '" + name + "'");
                wanted.insert(name);
            }
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    std::vector<std::string> out;
    // The output follows the order of `offered`, and the find() drops repeats in `offered`. For
    // example, values {"B,A", "A"} with offered {A, B, C} gives {A, B}.
    for (const auto& o : offered)
        if (wanted.count(o) && std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
    return out;
}

}  // namespace corvane::cli
