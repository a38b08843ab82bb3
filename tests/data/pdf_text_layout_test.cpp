#include <gtest/gtest.h>

#include "data/pdf_text_layout.h"

using namespace corvane;

namespace {
// One unit per byte: a line of width 10 holds ten characters.
double mono(std::string_view s) { return static_cast<double>(s.size()); }

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "|" : "") + lines[i];
    return out;
}
}  // namespace

TEST(PdfCellText, CleansControlsAndConvertsToCp1252) {
    EXPECT_EQ(pdf_cell_text("a\tb\r\nc\rd\ne", true), "a b\nc\nd\ne");
    EXPECT_EQ(pdf_cell_text("a\tb\r\nc\rd\ne", false), "a b c d e");
    EXPECT_EQ(pdf_cell_text("x\x01y\x7Fz", true), "xyz");
    EXPECT_EQ(pdf_cell_text("para\u00ADmetro", true), "parametro");  // soft hyphen
    EXPECT_EQ(pdf_cell_text("età ≥ 65", true), "et\xE0 >= 65");
}

TEST(WrapLines, BreaksAtSpacesThenInsideWords) {
    struct Case {
        const char* text;
        double width;
        const char* lines;  // joined by "|"
    } cases[] = {
        {"", 10, ""},
        {"breve", 10, "breve"},
        {"esattamente", 11, "esattamente"},
        {"uno due tre quattro", 10, "uno due|tre|quattro"},
        {"uno   due", 10, "uno due"},  // a run of spaces is one gap
        {"uno   due", 5, "uno|due"},
        {"  iniziale", 20, "iniziale"},
        {"abcdefghijklmnopqrstuvwxyz", 10, "abcdefghij|klmnopqrst|uvwxyz"},
        {"ab cdefghijklmn op", 5, "ab|cdefg|hijkl|mn op"},
        {"riga uno\nriga due", 20, "riga uno|riga due"},
        {"a\n\nb", 20, "a||b"},
        {"abc", 0, "a|b|c"},  // no room at all: one character a line, never an endless loop
    };
    for (const auto& c : cases) EXPECT_EQ(joined(wrap_lines(c.text, c.width, mono)), c.lines) << c.text;
}
