#pragma once
// Helpers of the data-preparation model tests.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/table.h"
#include "data/value_text.h"
#include "prep/prep_error.h"

namespace corvane::test {

inline std::vector<std::vector<std::string>> table_rows(const Table& t) {
    std::vector<std::vector<std::string>> out;
    for (std::size_t r = 0; r < t.row_count(); ++r) {
        out.emplace_back();
        for (std::size_t c = 0; c < t.column_count(); ++c) out.back().push_back(text_form(t.at(r, c)));
    }
    return out;
}

// The stop a call ends in, as "title|text"; "" when it does not stop.
inline std::string stop_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const prep::StopError& e) {
        return e.title() + "|" + e.what();
    }
    return "";
}

}  // namespace corvane::test
