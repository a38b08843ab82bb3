#pragma once
// Tables from the alignment of the text, for pages that draw no ruling lines: every cluster of
// words sharing a top gives a horizontal edge across the text's width (at its top and at its
// bottom), every left side, right side or centre shared by enough words gives a vertical edge
// down the text's height. The edges then go the same road as drawn lines.
#include <vector>

#include "smpc_reader/pdf_geometry.h"
#include "smpc_reader/table_cells.h"
#include "smpc_reader/text_lines.h"

namespace corvane::smpc {

struct TextTableSettings {
    double snap_tolerance = 3;
    double join_tolerance = 3;
    double edge_min_length = 3;
    double intersection_tolerance = 3;
    double alignment_tolerance = 1;  // words whose sides differ by at most this are aligned
    std::size_t min_words_vertical = 3;
    std::size_t min_words_horizontal = 1;
};

std::vector<Edge> horizontal_text_edges(const std::vector<Word>& words, const TextTableSettings& settings);
std::vector<Edge> vertical_text_edges(const std::vector<Word>& words, const TextTableSettings& settings);

std::vector<FoundTable> find_text_tables(const PdfPage& page, const TextTableSettings& settings = {});

}  // namespace corvane::smpc
