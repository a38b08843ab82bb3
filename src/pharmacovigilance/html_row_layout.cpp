/*
 * Measures each column from its heading and cells (text_shares), then turns these shares into flex
 * rules that give every row the same column widths (row_by_row_css). The base rules make the
 * table, thead and tbody blocks, and each row a flex line. Column k's basis is its longest word in
 * ch, and its grow factor is its longest text.
 */
#include "pharmacovigilance/html_row_layout.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "data/text_encoding.h"

namespace corvane {

namespace {

// Characters of a UTF-8 text (its bytes that start one).
std::size_t longest_word(std::string_view s) {
    std::size_t best = 0;
    // Splits at blanks and newlines; `<=` also measures the piece after the last separator. For
    // "ab cd\nefg" this gives 3.
    for (std::size_t from = 0; from <= s.size();) {
        std::size_t to = s.find_first_of(" \n", from);
        if (to == std::string_view::npos) to = s.size();
        best = std::max(best, utf8_code_points(s.substr(from, to - from)));
        from = to + 1;
    }
    return best;
}

}  // namespace

std::string row_by_row_css(const std::vector<ColumnShare>& shares) {
    std::string css =
        "table, thead, tbody { display: block; }\n"
        "tr { display: flex; padding-left: 1px; content-visibility: auto; contain-intrinsic-size: auto 37px; }\n"
        "th, td { flex: 1 1 0; min-width: 0; overflow-wrap: break-word; margin: 0 0 -1px -1px; }\n";
    for (std::size_t k = 0; k < shares.size(); ++k) {
        char flex[64];
        // "ch" is the width of a digit; letters run a little wider on average
        std::snprintf(flex, sizeof flex, "%g 1 %gch", shares[k].grow, shares[k].min_chars * 1.15);
        const std::string n = std::to_string(k + 1);
        // nth-child counts from 1, hence k + 1.
        css += "th:nth-child(" + n + "), td:nth-child(" + n + ") { flex: " + flex + "; }\n";
    }
    return css;
}

std::vector<ColumnShare> text_shares(const std::vector<std::string>& headings,
                                     const std::vector<std::vector<std::string>>& rows, std::size_t word_cap,
                                     std::size_t text_cap) {
    std::vector<ColumnShare> shares;
    for (std::size_t c = 0; c < headings.size(); ++c) {
        // The heading's longest word is not capped by word_cap, so a long heading word sets the
        // minimum width; its text length is capped.
        std::size_t word = longest_word(headings[c]), text = std::min(text_cap, utf8_code_points(headings[c]));
        for (const auto& row : rows) {
            // Rows shorter than the headings add nothing to the columns they lack.
            if (c >= row.size()) continue;
            word = std::max(word, std::min(word_cap, longest_word(row[c])));
            text = std::max(text, std::min(text_cap, utf8_code_points(row[c])));
        }
        // A floor of 1 keeps an all-empty column at a nonzero width and share; the word length
        // becomes min_chars and the text length becomes grow.
        shares.push_back({double(std::max<std::size_t>(word, 1)), double(std::max<std::size_t>(text, 1))});
    }
    return shares;
}

}  // namespace corvane
