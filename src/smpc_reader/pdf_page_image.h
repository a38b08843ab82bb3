#pragma once
// A page of a PDF drawn as an RGB picture, for showing where a term is printed.
#include <string>
#include <vector>

namespace corvane::smpc {

struct PageImage {
    int width = 0, height = 0;
    double scale = 1;                 // pixels per PDF point
    std::vector<unsigned char> rgb;  // 3 bytes a pixel, rows top to bottom, `width * 3` bytes a row
};

// Pictures are capped at this many pixels: a larger page is drawn at a smaller scale.
inline constexpr double kMaxPagePixels = 16e6;

// Page `number` (from 1) at `scale` pixels per point. Throws PdfError.
PageImage render_page(const std::string& path, int number, double scale);

}  // namespace corvane::smpc
