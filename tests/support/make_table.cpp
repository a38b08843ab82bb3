/*
 * Looks up a column by name, throwing if it is absent, and returns text_form of each of its cells
 * in row order.
 */
#include "support/make_table.h"

#include <stdexcept>

#include "data/value_text.h"

namespace corvane::test {

std::vector<std::string> column_texts(const Table& t, const std::string& name) {
    const auto col = t.find(name);
    if (!col) throw std::runtime_error("no column " + name);
    std::vector<std::string> out;
    for (const auto& c : t.column(*col).cells) out.push_back(text_form(c));
    return out;
}

}  // namespace corvane::test
