#pragma once
// Long HTML tables that open fast. A browser lays a table out as a whole, measuring every cell
// of every row for the column widths: a line listing of 6,700 rows took it 4 s, of 27,000 rows
// 17 s. Laid out row by row instead, each row a line of cells in fixed proportions, the browser
// lays out only the rows in view (content-visibility) and the rest as they scroll in; its find
// still reaches every row. Cells keep their borders (overlapping, as collapsed borders do),
// padding and colours from the table's own style.
#include <string>
#include <vector>

namespace corvane {

// Style rules to add after the table's own: column k takes weights[k] shares of the width.
std::string row_by_row_css(const std::vector<double>& weights);

// Weights for columns of text, as a browser shares a table's width: a column's longest cell in
// characters, at most cap, and at least the longest word of its heading (a heading is not cut).
std::vector<double> text_weights(const std::vector<std::string>& headings,
                                 const std::vector<std::vector<std::string>>& rows, std::size_t cap = 40);

}  // namespace corvane
