#pragma once
// The terms of one table cell: lines joined where a term runs on (a word that did not fit, an
// open parenthesis, a list that goes on after a comma), split where a line break, a comma or a
// semicolon parts two terms, frequency labels at the start of a line ("Comune: nausea") taken
// as such, footnote marks removed. Each term keeps the box of its characters.
#include <QString>

#include <optional>
#include <vector>

#include "smpc_reader/reaction_grid.h"
#include "smpc_reader/reaction_vocabulary.h"

namespace corvane::smpc {

struct FrequencyText {
    Frequency frequency = Frequency::common;
    QString text;  // as printed, range included, without the final colon
};

// A frequency label printed in a neighbouring cell at a height: it holds for the terms printed
// from that height down.
struct FrequencyMark {
    double top = 0;
    FrequencyText frequency;
};

struct TermContext {
    std::optional<FrequencyText> frequency;  // what holds before any label in the cell
    std::vector<FrequencyMark> marks;
    bool ruled = true;  // the cell's box is drawn (else it ends where the next column begins)
};

struct CellTerm {
    QString term;
    Rect bbox;
    std::optional<FrequencyText> frequency;
    bool guessed = false;  // kept whole because it reads as a sentence
};

std::vector<CellTerm> read_terms(const GridCell& cell, const TermContext& context);

// The labels of a frequency cell (or of the lower lines of an organ-class cell), each with the
// height it is printed at; a range wrapped onto the next line stays with its label. `unread`
// counts the lines that are no label.
std::vector<FrequencyMark> frequency_marks(const std::vector<CellLine>& lines, int* unread = nullptr);

// A printed text (organ class, frequency) with footnote marks and a final colon removed and
// blanks collapsed.
QString clean_printed(const QString& text);

}  // namespace corvane::smpc
