#include "pharmacovigilance/html_row_layout.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace corvane {

namespace {

// Characters of a UTF-8 text (its bytes that start one).
std::size_t characters(std::string_view s) {
    return std::size_t(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::size_t longest_word(std::string_view s) {
    std::size_t best = 0;
    for (std::size_t from = 0; from <= s.size();) {
        std::size_t to = s.find(' ', from);
        if (to == std::string_view::npos) to = s.size();
        best = std::max(best, characters(s.substr(from, to - from)));
        from = to + 1;
    }
    return best;
}

}  // namespace

std::string row_by_row_css(const std::vector<double>& weights) {
    std::string css =
        "table, thead, tbody { display: block; }\n"
        "tr { display: flex; padding-left: 1px; content-visibility: auto; contain-intrinsic-size: auto 37px; }\n"
        "th, td { flex: 1 1 0; min-width: 0; overflow-wrap: break-word; margin: 0 0 -1px -1px; }\n";
    for (std::size_t k = 0; k < weights.size(); ++k) {
        char weight[32];
        std::snprintf(weight, sizeof weight, "%g", weights[k]);
        const std::string n = std::to_string(k + 1);
        css += "th:nth-child(" + n + "), td:nth-child(" + n + ") { flex-grow: " + weight + "; }\n";
    }
    return css;
}

std::vector<double> text_weights(const std::vector<std::string>& headings,
                                 const std::vector<std::vector<std::string>>& rows, std::size_t cap) {
    std::vector<double> weights;
    for (std::size_t c = 0; c < headings.size(); ++c) {
        std::size_t longest = 1;
        for (const auto& row : rows)
            if (c < row.size()) longest = std::max(longest, std::min(cap, characters(row[c])));
        weights.push_back(double(std::max(longest, longest_word(headings[c]))));
    }
    return weights;
}

}  // namespace corvane
