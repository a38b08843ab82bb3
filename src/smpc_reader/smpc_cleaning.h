#pragma once
// Cleaning of SmPC text and of the cells of its tables. A word character is a letter of any
// alphabet (accented letters included), a digit or the underscore.
#include <QString>

#include <optional>

namespace corvane::smpc {

// The section text as the preview shows it. In order: page markers ("Pagina 3 di 12") go;
// fractions ("1/10", "12 / 34") go; a consonant standing alone goes (a lone vowel stays); runs of
// two or more of . - * • go; lines are trimmed, lines of at most one character go (a single
// digit stays) and each loses a leading list marker; characters outside 7-bit ASCII become a
// space (à è é ì ò ù and their capitals stay); runs of spaces become one; the whole is trimmed.
QString clean_smpc_text(const QString& text);

// A leading list marker: one ASCII letter or digit, one or two of . ) whitespace -, then
// whitespace ("1. Nausea", "a) Cefalea"; "4.8 Effetti" keeps its number).
QString strip_list_marker(const QString& line);

// A table cell as the reactions table shows it (absent and empty give the empty text): line
// breaks become spaces; leading symbols go (bullets, dashes, "≥", "("); a list marker goes;
// every character but word characters, whitespace, à è é ì ò ù (and capitals) and . , : ; % - ( ) /
// goes; whitespace runs collapse and the ends are trimmed.
QString deep_clean(const std::optional<QString>& cell);

}  // namespace corvane::smpc
