#pragma once
// Stand-ins for the characters that Windows-1252 cannot show, used by utf8_to_cp1252.
#include <string_view>

namespace corvane {

// The readable stand-in for a character outside Windows-1252, in UTF-8 made only of characters
// the code page has: ">=" for "≥", "->" for "→", "alfa" for "α", "l" for "ł", "(rosso)" for
// "🔴". The empty text for an invisible character that is simply dropped (zero-width space and
// joiners, direction marks, variation selectors, byte order mark, C1 controls). Nothing when no
// stand-in is known: the caller writes "?".
const char* cp1252_fallback(char32_t cp);

// True for the combining marks that follow a base letter (U+0300..U+036F and kin).
bool is_combining_mark(char32_t cp);

// A Windows-1252 letter followed by a combining mark, composed into one Windows-1252 byte
// ("e" + U+0301 gives "é"); 0 when the code page has no such letter.
unsigned char cp1252_compose(unsigned char base, char32_t mark);

// Emoji and pictographs: a zero-width joiner glues the next one into the same picture.
bool is_pictograph(char32_t cp);

}  // namespace corvane
