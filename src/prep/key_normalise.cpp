#include "prep/key_normalise.h"

#include <unordered_map>

#include "data/table_group.h"
#include "data/value_text.h"

namespace corvane::prep {

std::string robust_normalize(const Cell& value) {
    std::string s = to_upper(trim(text_form(value)));
    if (s.size() >= 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.erase(s.size() - 2);
    const auto first = s.find_first_not_of('0');
    s.erase(0, first == std::string::npos ? s.size() : first);
    return s.empty() ? "0" : s;
}

Table with_normalized_key(const Table& table, std::size_t key) {
    Table out = table;
    // The keys go to a pool of their own: the table read may be in use elsewhere.
    Table keys;
    std::unordered_map<Cell, Cell, CellHash, CellEqual> done;
    for (auto& cell : out.column(key).cells) {
        if (cell.empty()) continue;
        auto it = done.find(cell);
        if (it == done.end()) it = done.emplace(cell, keys.make_text(robust_normalize(cell))).first;
        cell = it->second;
    }
    out.share_strings(keys);
    return out;
}

}  // namespace corvane::prep
