#pragma once
// Long HTML tables that open fast. A browser lays a table out as a whole, measuring every cell
// of every row for the column widths: a line listing of 6,700 rows took it 4 s, of 27,000 rows
// 17 s. Laid out row by row instead, each row a line of cells with the same widths in every row,
// the browser lays out only the rows in view (content-visibility) and the rest as they scroll
// in; its find still reaches every row. Cells keep their borders (overlapping, as collapsed
// borders do), padding and colours from the table's own style.
#include <string>
#include <vector>

namespace corvane {

// A column's width in the way a browser shares a table's: at least its longest word (in
// characters, so that no word is cut), and of the width left over a share in proportion to its
// longest text.
struct ColumnShare {
    double min_chars = 1;
    double grow = 1;
};

// Style rules to add after the table's own: column k takes shares[k].
std::string row_by_row_css(const std::vector<ColumnShare>& shares);

// The shares of columns of text: longest word of the heading and the cells (at most word_cap
// characters), longest cell (at most text_cap characters).
std::vector<ColumnShare> text_shares(const std::vector<std::string>& headings,
                                     const std::vector<std::vector<std::string>>& rows, std::size_t word_cap = 24,
                                     std::size_t text_cap = 40);

}  // namespace corvane
