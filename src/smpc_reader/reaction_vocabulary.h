#pragma once
// The words an adverse-reaction table is read by, in Italian and English: the frequency classes
// with their printed labels, the MedDRA system organ classes (SOC) and the column headings.
#include <QString>

#include <optional>

namespace corvane::smpc {

enum class Frequency { very_common, common, uncommon, rare, very_rare, not_known };

// "very_common", "common", "uncommon", "rare", "very_rare", "not_known".
const char* frequency_key(Frequency f);

// Lower case, accents dropped, one character for each character (so positions carry over).
QString fold_text(const QString& text);

// A frequency label at the start of a text: "Comune", "Molto comune (≥1/10)", "Common:",
// "Frequenza non nota", "Non nota (la frequenza non può essere definita...)". `length` covers
// the label and its range in parentheses; `colon` tells whether a ":" follows (it is counted in
// `end`, the position where the rest of the text begins).
struct FrequencyLabel {
    Frequency frequency = Frequency::common;
    qsizetype length = 0;
    qsizetype end = 0;
    bool colon = false;
};
std::optional<FrequencyLabel> frequency_label_at(const QString& text);
// The whole text (trimmed, a final ":" allowed) is one frequency label.
std::optional<FrequencyLabel> frequency_only(const QString& text);

// The printed text names a system organ class (or is the first part of one wrapped over lines).
bool is_soc_name(const QString& text);
// The text names a whole system organ class (no part missing).
bool is_complete_soc_name(const QString& text);

// What a column heading announces.
enum class HeadingRole { none, soc, frequency, term };
HeadingRole heading_role(const QString& text);

// Frequency stated by the sentence that introduces a table without a frequency column ("the
// frequency remains unknown", "frequenza non nota"), with the words that state it.
struct StatedFrequency {
    Frequency frequency = Frequency::not_known;
    QString words;
};
std::optional<StatedFrequency> frequency_stated_in(const QString& text);

}  // namespace corvane::smpc
