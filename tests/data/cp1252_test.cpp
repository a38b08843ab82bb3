#include <gtest/gtest.h>

#include "data/cp1252_fallback.h"
#include "data/text_encoding.h"

using namespace corvane;

namespace {

std::string utf8_of(char32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        s.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        s.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        s.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        s.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    return s;
}

// What a CP1252 result reads as, back in UTF-8.
std::string shown(std::string_view utf8) { return cp1252_to_utf8(utf8_to_cp1252(utf8)); }

}  // namespace

TEST(Utf8ToCp1252, KeepsWhatTheCodePageHas) {
    // Italian text, the 0x80..0x9F block (euro, quotes, dashes, Š, Ÿ ...) and Latin-1.
    const std::string text =
        "Età ≤ media: così è; perché? «ciao» – “virgolette” ‘singole’ … € † ‡ ‰ Š š Œ œ Ž ž Ÿ ƒ ˆ ˜ ™ • — "
        "°±²³µ¶·¹º¼½¾¿×÷ ÀÉÎÕÜßàéîõüÿ\tfine\nriga";
    const std::string bytes = utf8_to_cp1252("Perché € 5 – ok");
    EXPECT_EQ(bytes, "Perch\xE9 \x80 5 \x96 ok");
    const std::string expected = [&] {
        std::string e = text;
        e.replace(e.find("≤"), std::string("≤").size(), "<=");
        return e;
    }();
    EXPECT_EQ(shown(text), expected);
}

TEST(Utf8ToCp1252, ReplacesWhatTheCodePageLacks) {
    struct Case {
        const char* in;
        const char* out;  // UTF-8 of what the CP1252 bytes show
    } cases[] = {
        {"≥ 3", ">= 3"},
        {"≤3", "<=3"},
        {"A → B ← C ↔ D ⇒ E", "A -> B <- C <-> D => E"},
        {"x ≠ y ≈ z", "x != y ~ z"},
        {"−5 ± 2", "-5 ± 2"},
        {"10⁻⁶ m²", "10-6 m²"},
        {"H₂O", "H2O"},
        {"α-interferone, β-bloccanti, γ, Δ", "alfa-interferone, beta-bloccanti, gamma, Delta"},
        {"5 μg", "5 µg"},
        {"Łódź, Dvořák, Ştefan, Țară", "Lódz, Dvorák, Stefan, Tara"},
        {"ﬁne ﬂusso", "fine flusso"},
        {"🔴 grave 🔵 sospetto", "(rosso) grave (blu) sospetto"},
        {"🟢🟡", "(verde)(giallo)"},
        {"ok ✓ no ✗", "ok v no x"},
        {"● punto ▪ altro", "• punto • altro"},
        {"⅓ dose", "1/3 dose"},
        {"37 ℃", "37 °C"},
        {"Ｆａｒｍａｃｏ", "Farmaco"},
        {"a\u2009b\u00A0c\u202Fd", "a b\u00A0c d"},
        {"🙂 fatto", "? fatto"},
        {"👍🏽", "?"},                      // a skin-tone modifier belongs to its emoji
        {"👨‍👩‍👧 famiglia", "? famiglia"},  // joined emoji are one picture
        {"🇮🇹", "?"},                       // a flag is a pair of letters
        {"❤️", "<3"},                       // variation selector dropped
        {"a\u200Bb\uFEFFc\u200Ed", "abcd"},
        {"Привет", "??????"},
        {"中文", "??"},
        {"e\u0301 a\u0300 u\u0308 n\u0303 c\u0327 S\u030C", "é à ü ñ ç Š"},
        {"q\u0301", "q"},                   // no such letter: the mark is dropped
        {"\u00E9\u0301", "é"},              // a mark after a composed letter is dropped
        {"ok\xFF\xFEok", "ok??ok"},         // malformed bytes
        {"\xE2\x82", "??"},                 // a sequence cut short
        {"\xC0\xAF", "??"},                 // an overlong form
        {"\xED\xA0\x80", "???"},            // a UTF-16 surrogate
        {"a\xC2\x85z", "az"},               // a C1 control
    };
    for (const auto& c : cases) EXPECT_EQ(shown(c.in), c.out) << c.in;
}

TEST(Utf8ToCp1252, EveryCodePointGivesPrintableBytes) {
    // The code page's five holes never appear, and every stand-in is made of characters the
    // code page has (a "?" in a result comes only from an unknown character).
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        const std::string out = utf8_to_cp1252(utf8_of(cp));
        const auto code = static_cast<std::uint32_t>(cp);
        for (unsigned char b : out)
            ASSERT_TRUE(b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D) << std::hex << code;
        if (const char* stand = cp1252_fallback(cp)) {
            EXPECT_EQ(out, utf8_to_cp1252(stand)) << std::hex << code;
            if (std::string_view(stand).find('?') == std::string_view::npos) {
                EXPECT_EQ(out.find('?'), std::string::npos) << std::hex << code;
            }
        }
    }
}
