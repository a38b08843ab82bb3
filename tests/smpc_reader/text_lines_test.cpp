/*
 * Checks how page characters become words and lines. Characters gather into lines by baseline and
 * MuPDF line, lines run top to bottom and left to right, and words split at spaces or at wide
 * gaps.
 */
#include <gtest/gtest.h>

#include "smpc_reader/text_lines.h"
#include "synthetic_page.h"

using namespace corvane::smpc;
using corvane::smpc::testing::put_text;

// Within a line, characters are ordered by x, so "4.8" at x 70 comes first even though it was
// added later; the half-point difference in baseline does not split the line.
TEST(TextLines, SeparateBlocksOnOneBaselineMakeOneLine) {
    PdfPage page;
    // MuPDF gives the title first and the number after it, as two blocks.
    put_text(page, "Effetti indesiderati", 120, 100, 1);
    put_text(page, "4.8", 70, 100.5, 0);
    EXPECT_EQ(page_text(page), "4.8 Effetti indesiderati");
}

// Worked gaps: "ab" ends at 20 and "cd" starts at 22.9, a gap of 2.9, so they join; "cd" ends at
// 32.9 and "ef" starts at 36.4, a gap of 3.5, so they split.
TEST(TextLines, WordsEndAtSpacesAndWideGaps) {
    PdfPage page;
    put_text(page, "ab", 10, 50, 0);
    put_text(page, "cd", 20 + 2.9, 50, 0);     // 2.9 points apart: same word
    put_text(page, "ef", 32.9 + 3.5, 50, 0);   // 3.5 points apart: a new word
    put_text(page, "g  h", 60, 50, 0);         // spaces never double
    EXPECT_EQ(page_text(page), "abcd ef g h");
}

TEST(TextLines, LinesRunTopToBottomWithinTheBaselineTolerance) {
    PdfPage page;
    put_text(page, "terza", 10, 300, 0);
    put_text(page, "prima", 10, 100, 1);
    put_text(page, "seconda", 10, 200, 2);
    put_text(page, "bis", 100, 202.9, 3);  // within 3 points: same line
    put_text(page, "nuova", 100, 306.5, 4);
    EXPECT_EQ(page_text(page), "prima\nseconda bis\nterza\nnuova");
}

// The mark's box starts at 46, one point after "anaemia" ends at 45, so it joins that word; "rash"
// starts at 60, 11 points on, so it begins a new word.
TEST(TextLines, RaisedFootnoteMarkStaysWithItsLine) {
    PdfPage page;
    put_text(page, "anaemia", 10, 100, 0);
    PdfChar mark;
    mark.code = '2';
    mark.box = {46, 88, 49, 95};
    mark.baseline = 95.5;  // raised by 4.5 points, in the same MuPDF line
    mark.size = 6;
    mark.fragment = 0;
    page.chars.push_back(mark);
    put_text(page, "rash", 60, 100, 0);
    EXPECT_EQ(page_text(page), "anaemia2 rash");
}

TEST(TextLines, SubsetKeepsOnlyTheListedCharacters) {
    PdfPage page;
    put_text(page, "left", 10, 100, 0);
    put_text(page, "right", 200, 100, 0);
    std::vector<std::size_t> right;
    for (std::size_t i = 4; i < page.chars.size(); ++i) right.push_back(i);
    EXPECT_EQ(join_lines(text_lines(page.chars, &right)), "right");
    EXPECT_EQ(build_words(page.chars).size(), 2u);
}

TEST(TextLines, Utf8OfEveryPlane) {
    std::string s;
    for (char32_t c : {U'a', U'è', U'≥', U'𝛼', char32_t(0xD800)}) append_utf8(s, c);
    EXPECT_EQ(s, "aè≥𝛼\xEF\xBF\xBD");
}

// The rotated text is only one point below "testo", but it still gets its own line because it is
// not upright.
TEST(TextLines, RotatedTextKeepsItsOwnLine) {
    PdfPage page;
    put_text(page, "testo", 10, 100, 0);
    std::size_t from = page.chars.size();
    put_text(page, "ruotato", 300, 101, 1);
    for (std::size_t i = from; i < page.chars.size(); ++i) page.chars[i].upright = false;
    EXPECT_EQ(page_text(page), "testo\nruotato");
}
