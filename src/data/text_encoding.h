#pragma once
// Conversions between UTF-8 and the Windows-1252 code page.
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

bool is_valid_utf8(std::string_view s);
// The characters of a UTF-8 text (its code points, not its bytes).
std::size_t utf8_code_points(std::string_view s);
// Bytes in Windows-1252 (a superset of Latin-1's printable range) to UTF-8.
std::string cp1252_to_utf8(std::string_view s);
// UTF-8 to Windows-1252 bytes, for writers whose fonts know only that code page. Characters the
// code page lacks get a readable stand-in (see cp1252_fallback.h): "≥" gives ">=", "α" "alfa",
// "ł" "l", a decomposed "e" + U+0301 "é"; invisible ones (zero-width joiners, variation
// selectors, byte order marks) are dropped; anything else, and each malformed byte, gives "?".
std::string utf8_to_cp1252(std::string_view utf8);
// Appends UTF-16 code units as UTF-8; a lone surrogate becomes U+FFFD.
// One code point as UTF-8 (1 to 4 bytes).
void append_utf8(std::string& out, char32_t cp);
void append_utf16_as_utf8(std::string& out, std::u16string_view units);

// Bytes in a Windows code page, as workbooks number them (1252, 1250, 1251, 437, 932, 10000 ... ;
// 32768 is the Macintosh Roman page, 1200 UTF-16LE), to UTF-8. A page the system cannot convert
// is read as Windows-1252; a byte the page does not define becomes U+FFFD.
std::string codepage_to_utf8(std::string_view bytes, int codepage);

// Text that starts with a UTF-16 byte-order mark (either byte order), as UTF-8 without the mark;
// none when there is no such mark. An odd last byte is dropped.
std::optional<std::string> utf16_with_bom_to_utf8(std::string_view bytes);
// True when the start of the bytes looks like UTF-16 text without a byte-order mark: most
// characters plain ASCII with a zero byte beside each.
bool looks_like_utf16(std::string_view bytes);

}  // namespace corvane
