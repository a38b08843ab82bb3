#pragma once
// Row categories of the ADR ranking and how each looks: on screen (dark theme) and in the
// exports (hex colours without "#", and a bold flag).
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

enum class AdrCategory : std::uint8_t {
    Default,  // any other row
    Top0,     // top row matching term 1 (blue family)
    Top1,     // term 2 (amber family)
    Top2,     // term 3 (green family)
    Other0,   // pulled-in row matching term 1
    Other1,
    Other2,
    Omissis,  // omission marker row
    Total,    // the file's total row
};

AdrCategory top_category(int term_index);
AdrCategory other_category(int term_index);
// "highlight_top_0" ... "highlight_other_2", "highlight_omissis", "highlight_total", "default_row".
std::string_view category_tag(AdrCategory c);

struct AdrRowStyle {
    std::string_view background;
    std::string_view text;
    bool bold = false;
    bool operator==(const AdrRowStyle&) const = default;
};

// "#004085" and the like; the total row is also drawn in Helvetica 11 bold.
AdrRowStyle screen_style(AdrCategory c);
// "004085" and the like.
AdrRowStyle export_style(AdrCategory c);

}  // namespace corvane
