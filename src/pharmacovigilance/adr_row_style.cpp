/*
 * Maps each AdrCategory to its tag, screen style and export style through one table indexed by the
 * enumerator's value, so every lookup is a single array access. The table's row order must
 * therefore match the enum's order. top_category and other_category find an enumerator by its
 * offset from Top0 or Other0.
 */
#include "pharmacovigilance/adr_row_style.h"

#include <algorithm>

namespace corvane {

namespace {

// One row of the table: the category's tag, then its screen style, then its export style.
struct Looks {
    const char* tag;
    AdrRowStyle screen;
    AdrRowStyle exported;
};

// In the order of AdrCategory.
constexpr Looks kLooks[] = {
    {"default_row", {"#2b3e50", "#ebebeb", false}, {"FFFFFF", "000000", false}},
    {"highlight_top_0", {"#004085", "#ffffff", false}, {"004085", "FFFFFF", true}},
    {"highlight_top_1", {"#856404", "#ffffff", false}, {"856404", "FFFFFF", true}},
    {"highlight_top_2", {"#155724", "#ffffff", false}, {"155724", "FFFFFF", true}},
    {"highlight_other_0", {"#cce5ff", "#000000", false}, {"CCE5FF", "000000", false}},
    {"highlight_other_1", {"#fff3cd", "#000000", false}, {"FFF3CD", "000000", false}},
    {"highlight_other_2", {"#d4edda", "#000000", false}, {"D4EDDA", "000000", false}},
    {"highlight_omissis", {"#d3d3d3", "#000000", false}, {"D3D3D3", "000000", false}},
    {"highlight_total", {"#34495e", "#ebebeb", true}, {"F8F9FA", "000000", true}},
};

// Indexes by the enum's underlying value, so kLooks needs one row for each enumerator, in
// AdrCategory order; a new enumerator without its row reads past the array.
const Looks& looks(AdrCategory c) { return kLooks[static_cast<std::size_t>(c)]; }

}  // namespace

AdrCategory top_category(int term_index) {
    // Out-of-range indices are clamped rather than rejected: 1 gives Top0 + 1 = Top1, 5 gives
    // Top2, and -1 gives Top0.
    return static_cast<AdrCategory>(static_cast<int>(AdrCategory::Top0) + std::clamp(term_index, 0, 2));
}

AdrCategory other_category(int term_index) {
    return static_cast<AdrCategory>(static_cast<int>(AdrCategory::Other0) + std::clamp(term_index, 0, 2));
}

std::string_view category_tag(AdrCategory c) { return looks(c).tag; }
AdrRowStyle screen_style(AdrCategory c) { return looks(c).screen; }
AdrRowStyle export_style(AdrCategory c) { return looks(c).exported; }

}  // namespace corvane
