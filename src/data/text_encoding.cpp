/*
 * Converts text between UTF-8, Windows-1252, UTF-16 and other code pages. Windows-1252 goes both
 * ways through the kHigh table of its 0x80..0x9F range: cp1252_to_utf8 reads through it, and
 * cp1252_byte reverses it for utf8_to_cp1252. utf8_to_cp1252 also keeps state across code points
 * to merge combining marks, joined pictographs and flag pairs. UTF-16 is assembled into code units
 * and sent through append_utf16_as_utf8. Any other page goes through iconv, and falls back to the
 * Windows-1252 table when iconv cannot open a converter.
 */
#include "data/text_encoding.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include <iconv.h>

#include "data/cp1252_fallback.h"

namespace corvane {

std::size_t utf8_code_points(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char ch : s)
        if ((ch & 0xC0) != 0x80) ++n;
    return n;
}

bool is_valid_utf8(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t len;
        std::uint32_t cp;
        if (c < 0x80) { ++i; continue; }
        // The lead byte gives the length and its payload bits: 110xxxxx means two bytes, 1110xxxx
        // three, 11110xxx four; a stray continuation byte or 0xF8 and above fails.
        if ((c >> 5) == 0x6) { len = 2; cp = c & 0x1F; }
        else if ((c >> 4) == 0xE) { len = 3; cp = c & 0x0F; }
        else if ((c >> 3) == 0x1E) { len = 4; cp = c & 0x07; }
        else return false;
        if (i + len > n) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 0x2) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Rejects overlong forms (C0 80 decodes to 0, under 0x80), values above U+10FFFF and
        // surrogates; C3 A9 decodes to (0x03 << 6) | 0x29 = 0xE9 and passes.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

namespace {
// 0x80..0x9F of Windows-1252; 0 where the code page leaves a hole (kept as the C1 control).
constexpr std::uint16_t kHigh[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
                                     0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

}  // namespace

void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string cp1252_to_utf8(std::string_view s) {
    std::string out;
    out.reserve(s.size() + s.size() / 8);
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        // Only 0x80..0x9F can differ from Latin-1; a hole in kHigh and every other byte map to the
        // code point equal to the byte.
        if (c >= 0x80 && c < 0xA0 && kHigh[c - 0x80]) append_utf8(out, kHigh[c - 0x80]);
        else append_utf8(out, c);
    }
    return out;
}

namespace {

// The next code point of s at i, advancing i; false on a malformed sequence (i then points
// past its first byte).
bool next_code_point(std::string_view s, std::size_t& i, char32_t& cp) {
    // Callers keep i below s.size(). On failure only one byte is consumed, so the bytes after it
    // get their own chance to decode.
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        cp = c;
        ++i;
        return true;
    }
    std::size_t len;
    if ((c >> 5) == 0x6) { len = 2; cp = c & 0x1F; }
    else if ((c >> 4) == 0xE) { len = 3; cp = c & 0x0F; }
    else if ((c >> 3) == 0x1E) { len = 4; cp = c & 0x07; }
    else { ++i; return false; }
    if (i + len > s.size()) { ++i; return false; }
    for (std::size_t k = 1; k < len; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc >> 6) != 0x2) { ++i; return false; }
        cp = (cp << 6) | (cc & 0x3F);
    }
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return false;
    }
    i += len;
    return true;
}

// The Windows-1252 byte of a code point, or -1.
int cp1252_byte(char32_t cp) {
    // These ranges need no table; other code points are looked up by a linear search of kHigh that
    // skips holes.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int k = 0; k < 32; ++k)
        if (kHigh[k] && kHigh[k] == cp) return 0x80 + k;
    return -1;
}

bool regional_indicator(char32_t cp) { return cp >= 0x1F1E6 && cp <= 0x1F1FF; }

}  // namespace

std::string utf8_to_cp1252(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    bool composable = false;  // the last byte is a letter written as itself
    bool glued = false;       // the last character was a zero-width joiner
    bool flag_half = false;   // the last character opened a flag (a pair of regional indicators)
    std::size_t i = 0;
    while (i < s.size()) {
        char32_t cp;
        // A malformed byte gives one '?' and clears all three states, so nothing after it composes
        // or pairs across it.
        if (!next_code_point(s, i, cp)) {
            out.push_back('?');
            composable = glued = flag_half = false;
            continue;
        }
        // glued is read before it is reset, so only the code point right after a joiner is
        // affected; the joiner itself goes on through the rest of the loop.
        const bool after_joiner = glued;
        glued = cp == 0x200D;
        if (after_joiner && is_pictograph(cp)) continue;  // one picture with the one before
        if (regional_indicator(cp)) {
            flag_half = !flag_half;
            if (!flag_half) continue;  // the second half of a flag
        } else {
            flag_half = false;
        }
        if (const int b = cp1252_byte(cp); b >= 0) {
            out.push_back(static_cast<char>(b));
            composable = true;
            continue;
        }
        // A mark after a byte written as itself replaces that byte when cp1252_compose returns
        // nonzero; otherwise the mark is dropped. Clearing composable stops a second mark from
        // composing.
        if (is_combining_mark(cp)) {
            if (composable && !out.empty())
                if (const unsigned char c = cp1252_compose(static_cast<unsigned char>(out.back()), cp))
                    out.back() = static_cast<char>(c);
            composable = false;
            continue;
        }
        composable = false;
        const char* stand = cp1252_fallback(cp);
        if (!stand) {
            out.push_back('?');
            continue;
        }
        const std::string_view sv(stand);
        for (std::size_t k = 0; k < sv.size();) {
            char32_t sc;
            if (next_code_point(sv, k, sc)) {
                const int b = cp1252_byte(sc);
                out.push_back(b >= 0 ? static_cast<char>(b) : '?');
            }
        }
    }
    return out;
}

void append_utf16_as_utf8(std::string& out, std::u16string_view units) {
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::uint32_t cp = units[i];
        // A high surrogate followed by a low one combines: D83D DE00 gives 0x10000 + (0x3D << 10)
        // + 0x200 = 0x1F600.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        append_utf8(out, static_cast<char32_t>(cp));
    }
}

std::optional<std::string> utf16_with_bom_to_utf8(std::string_view bytes) {
    if (bytes.size() < 2) return std::nullopt;
    const auto b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]);
    const bool little = b0 == 0xFF && b1 == 0xFE;
    if (!little && !(b0 == 0xFE && b1 == 0xFF)) return std::nullopt;
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // Starts after the two-byte mark and stops when fewer than two bytes remain.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const auto lo = static_cast<unsigned char>(bytes[little ? i : i + 1]);
        const auto hi = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
        units.push_back(static_cast<char16_t>(lo | (hi << 8)));
    }
    std::string out;
    out.reserve(units.size());
    append_utf16_as_utf8(out, units);
    return out;
}

bool looks_like_utf16(std::string_view bytes) {
    const std::size_t n = std::min<std::size_t>(bytes.size(), 4096) & ~std::size_t{1};
    if (n < 2) return false;
    std::size_t zero_even = 0, zero_odd = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (bytes[i] == '\0') ++(i % 2 ? zero_odd : zero_even);
    // Example: "AB" in little-endian is 41 00 42 00, two pairs with two zeros at odd places and
    // none at even, so 20 >= 14 and 0 <= 2 hold. At least 70% of pairs need the zero on one side
    // and at most 10% on the other.
    const std::size_t pairs = n / 2;
    // ASCII in UTF-16 little-endian has its zero bytes at odd places, big-endian at even ones.
    return (zero_odd * 10 >= pairs * 7 && zero_even * 10 <= pairs) ||
           (zero_even * 10 >= pairs * 7 && zero_odd * 10 <= pairs);
}

}  // namespace corvane

namespace corvane {

namespace {

// iconv's name of a Windows code page number.
std::string iconv_name(int codepage) {
    switch (codepage) {
        case 1200: return "UTF-16LE";
        case 10000:
        case 32768: return "MACINTOSH";
        case 65001: return "UTF-8";
        default: return "CP" + std::to_string(codepage);
    }
}

}  // namespace

std::string codepage_to_utf8(std::string_view bytes, int codepage) {
    // The usual pages of Western workbooks: the table above, no converter needed.
    if (codepage == 1252 || codepage == 367 || codepage == 28591 || codepage <= 0) return cp1252_to_utf8(bytes);
    // A converter is opened on each call and closed at the end; a page name iconv does not know
    // sends the bytes to the Windows-1252 table instead.
    iconv_t cd = iconv_open("UTF-8", iconv_name(codepage).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return cp1252_to_utf8(bytes);
    std::string out;
    // Four output bytes per input byte plus a margin. If iconv still runs out of room it fails
    // with E2BIG; the converted part is appended and the loop goes on with a fresh buffer.
    std::string buffer(bytes.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t in_left = bytes.size();
    while (in_left > 0) {
        char* dst = buffer.data();
        std::size_t dst_left = buffer.size();
        const std::size_t r = iconv(cd, &in, &in_left, &dst, &dst_left);
        out.append(buffer.data(), buffer.size() - dst_left);
        if (r != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) continue;
        // A byte the page does not define (or a character cut at the end): U+FFFD, then on.
        append_utf8(out, U'\uFFFD');
        ++in;
        --in_left;
    }
    iconv_close(cd);
    return out;
}

}  // namespace corvane
