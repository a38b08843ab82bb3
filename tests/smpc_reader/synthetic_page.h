#pragma once
// Pages built by hand for the finders: characters on a fixed 5-point advance, 10 points high,
// and ruling lines.
#include <string>

#include "smpc_reader/pdf_geometry.h"

namespace corvane::smpc::testing {

inline constexpr double kAdvance = 5.0;
inline constexpr double kCharHeight = 10.0;

// Writes ASCII `text` with its first character's left side at x and its baseline at y, as one
// MuPDF line (`fragment`); spaces are characters with a box, as MuPDF gives them.
inline void put_text(PdfPage& page, const std::string& text, double x, double baseline, int fragment, double advance = kAdvance) {
    for (char ch : text) {
        PdfChar c;
        c.code = static_cast<unsigned char>(ch);
        c.box = {x, baseline - 8, x + advance, baseline + 2};
        c.baseline = baseline;
        c.size = kCharHeight;
        c.fragment = fragment;
        page.chars.push_back(c);
        x += advance;
    }
}

inline void h_line(PdfPage& page, double y, double x0, double x1) { page.rulings.push_back({x0, y, x1, y, true}); }
inline void v_line(PdfPage& page, double x, double top, double bottom) { page.rulings.push_back({x, top, x, bottom, false}); }

}  // namespace corvane::smpc::testing
