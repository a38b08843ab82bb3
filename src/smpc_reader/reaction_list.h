#pragma once
// Section 4.8 as data: every term of the section's adverse-reaction tables as (system organ
// class, frequency, term), with the page and the box it is printed in. Reads Italian and
// English SmPCs; when the section has no table, no text layer, or its table is a picture, the
// list is empty and `problem` says why in plain Italian.
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "smpc_reader/pdf_document.h"
#include "smpc_reader/reaction_vocabulary.h"

namespace corvane::smpc {

struct Reaction {
    QString soc;                         // as printed, blanks collapsed; empty when the table names none
    std::optional<Frequency> frequency;  // none when the table does not say
    QString frequency_text;              // as printed, range included
    QString term;                        // as printed, blanks collapsed, footnote marks removed
    int page = 0;                        // from 1
    Rect bbox;                           // PDF points, origin at the page's top-left corner
    int table = 0;                       // 1, 2, ... in the order the tables are printed
};

struct ReactionTable {
    int table = 0;
    std::vector<int> pages;
    double confidence = 0;  // share of the table's term cells read without a guess
};

struct ReactionList {
    std::vector<Reaction> reactions;  // reading order
    std::vector<ReactionTable> tables;
    std::optional<QString> problem;   // why the list is empty
};

ReactionList read_reaction_list(const PdfDocument& doc);
ReactionList read_reaction_list(const std::string& path);

// The texts of `problem`.
inline constexpr const char* kNoTextLayer =
    "Il PDF non contiene testo estraibile (documento scansionato): le reazioni avverse non si possono leggere.";
inline constexpr const char* kNoSection48 = "Paragrafo 4.8 non trovato nel PDF.";
inline constexpr const char* kTableIsImage =
    "La tabella del paragrafo 4.8 è un'immagine: le reazioni avverse non si possono leggere dal testo.";
inline constexpr const char* kNoReactionTable = "Il paragrafo 4.8 non contiene una tabella delle reazioni avverse.";

}  // namespace corvane::smpc
