#pragma once
// Lines of PDF text as users read them. Characters make words (a space or a gap wider than
// kWordGap ends a word), words make lines by their baseline (within kLineTolerance), lines are
// ordered top to bottom and words left to right, joined by one space. Tab stops and separate
// text blocks on one printed line so give one line: "4.8", tab, "Effetti indesiderati" reads
// "4.8 Effetti indesiderati".
#include <string>
#include <vector>

#include "smpc_reader/pdf_geometry.h"

namespace corvane::smpc {

inline constexpr double kWordGap = 3.0;
inline constexpr double kLineTolerance = 3.0;

struct Word {
    std::string text;  // UTF-8
    Rect box;
    double baseline = 0;
    int fragment = 0;
    bool upright = true;
    std::vector<std::size_t> chars;  // indices of its characters in the page's list
};

// One printed line: its words left to right (rotated text keeps MuPDF's order).
struct PrintedLine {
    std::vector<Word> words;
    Rect box;
};

// Words of the given characters (all, or those listed in `subset`, in their original order).
std::vector<Word> build_words(const std::vector<PdfChar>& chars, const std::vector<std::size_t>* subset = nullptr);

// Printed lines of the given characters with their words and boxes, top to bottom.
std::vector<PrintedLine> printed_lines(const std::vector<PdfChar>& chars, const std::vector<std::size_t>* subset = nullptr);

// Words joined by one blank.
std::string join_words(const std::vector<Word>& words);

// Printed lines of the given characters, top to bottom.
std::vector<std::string> text_lines(const std::vector<PdfChar>& chars, const std::vector<std::size_t>* subset = nullptr);

// The lines joined by line breaks.
std::string page_text(const PdfPage& page);
std::string join_lines(const std::vector<std::string>& lines);

void append_utf8(std::string& out, char32_t c);

}  // namespace corvane::smpc
