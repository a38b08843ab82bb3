#include "data/cp1252_fallback.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace corvane {

namespace {

struct Stand {
    char32_t cp;
    const char* text;
};

// Single characters, sorted by code point. Ranges with a rule of their own are in
// cp1252_fallback() below.
constexpr Stand kStands[] = {
    {0x0132, "IJ"}, {0x0133, "ij"}, {0x0149, "'n"},
    {0x0218, "S"}, {0x0219, "s"}, {0x021A, "T"}, {0x021B, "t"},
    {0x02B9, "'"}, {0x02BA, "\""}, {0x02BC, "'"}, {0x02C7, "^"}, {0x02D0, ":"}, {0x02DA, "°"},
    {0x037E, ";"}, {0x0387, "·"}, {0x03BC, "µ"},
    {0x2010, "-"}, {0x2011, "-"}, {0x2012, "-"}, {0x2015, "—"}, {0x2016, "||"}, {0x2017, "_"},
    {0x201B, "'"}, {0x201F, "\""}, {0x2023, "•"}, {0x2024, "."}, {0x2025, ".."}, {0x2027, "·"},
    {0x2028, "\n"}, {0x2029, "\n"}, {0x202F, " "},
    {0x2031, "‰0"}, {0x2032, "'"}, {0x2033, "\""}, {0x2034, "'''"}, {0x2035, "'"}, {0x2036, "\""},
    {0x203C, "!!"}, {0x2043, "-"}, {0x2044, "/"}, {0x2047, "??"}, {0x2048, "?!"}, {0x2049, "!?"},
    {0x204E, "*"}, {0x2052, "%"}, {0x205F, " "},
    {0x2070, "0"}, {0x2071, "i"}, {0x2074, "4"}, {0x2075, "5"}, {0x2076, "6"}, {0x2077, "7"},
    {0x2078, "8"}, {0x2079, "9"}, {0x207A, "+"}, {0x207B, "-"}, {0x207C, "="}, {0x207D, "("},
    {0x207E, ")"}, {0x207F, "n"},
    {0x208A, "+"}, {0x208B, "-"}, {0x208C, "="}, {0x208D, "("}, {0x208E, ")"},
    {0x20A4, "£"}, {0x20A7, "Pts"}, {0x20A8, "Rs"}, {0x20B9, "Rs"}, {0x20BD, "RUB"},
    {0x2100, "a/c"}, {0x2103, "°C"}, {0x2105, "c/o"}, {0x2109, "°F"}, {0x2113, "l"}, {0x2116, "N."},
    {0x2117, "(P)"}, {0x211E, "Rx"}, {0x2120, "SM"}, {0x2126, "Ohm"}, {0x212A, "K"}, {0x212B, "Å"},
    {0x212E, "e"},
    {0x2150, "1/7"}, {0x2151, "1/9"}, {0x2152, "1/10"}, {0x2153, "1/3"}, {0x2154, "2/3"},
    {0x2155, "1/5"}, {0x2156, "2/5"}, {0x2157, "3/5"}, {0x2158, "4/5"}, {0x2159, "1/6"},
    {0x215A, "5/6"}, {0x215B, "1/8"}, {0x215C, "3/8"}, {0x215D, "5/8"}, {0x215E, "7/8"},
    {0x2160, "I"}, {0x2161, "II"}, {0x2162, "III"}, {0x2163, "IV"}, {0x2164, "V"}, {0x2165, "VI"},
    {0x2166, "VII"}, {0x2167, "VIII"}, {0x2168, "IX"}, {0x2169, "X"}, {0x216A, "XI"}, {0x216B, "XII"},
    {0x2190, "<-"}, {0x2191, "^"}, {0x2192, "->"}, {0x2193, "v"}, {0x2194, "<->"}, {0x2195, "^v"},
    {0x21D0, "<="}, {0x21D2, "=>"}, {0x21D4, "<=>"}, {0x21E8, "->"},
    {0x2205, "Ø"}, {0x2206, "Delta"}, {0x2208, "in"}, {0x2211, "Sum"}, {0x2212, "-"}, {0x2213, "-/+"},
    {0x2215, "/"}, {0x2216, "\\"}, {0x2217, "*"}, {0x2218, "°"}, {0x2219, "·"}, {0x221A, "sqrt"},
    {0x221D, "~"}, {0x221E, "inf"}, {0x2223, "|"}, {0x2225, "||"}, {0x2236, ":"}, {0x223C, "~"},
    {0x2243, "~"}, {0x2245, "~="}, {0x2248, "~"}, {0x2260, "!="}, {0x2261, "="}, {0x2264, "<="},
    {0x2265, ">="}, {0x2266, "<="}, {0x2267, ">="}, {0x226A, "<<"}, {0x226B, ">>"}, {0x22C5, "·"},
    {0x22EF, "..."},
    {0x2500, "-"}, {0x2502, "|"}, {0x2588, "#"},
    {0x25A0, "•"}, {0x25A1, "o"}, {0x25AA, "•"}, {0x25AB, "o"}, {0x25B2, "^"}, {0x25B3, "^"},
    {0x25B6, ">"}, {0x25B8, ">"}, {0x25BA, ">"}, {0x25BC, "v"}, {0x25BD, "v"}, {0x25C0, "<"},
    {0x25C2, "<"}, {0x25C4, "<"}, {0x25C6, "•"}, {0x25C7, "o"}, {0x25CB, "o"}, {0x25CF, "•"},
    {0x25E6, "o"},
    {0x2605, "*"}, {0x2606, "*"}, {0x260E, "Tel."}, {0x2610, "[ ]"}, {0x2611, "[x]"}, {0x2612, "[x]"},
    {0x2640, "F"}, {0x2642, "M"}, {0x26A0, "(!)"}, {0x26AA, "(bianco)"}, {0x26AB, "(nero)"},
    {0x2705, "(v)"}, {0x2713, "v"}, {0x2714, "v"}, {0x2715, "x"}, {0x2716, "x"}, {0x2717, "x"},
    {0x2718, "x"}, {0x2727, "*"}, {0x272A, "*"}, {0x2731, "*"}, {0x2733, "*"}, {0x274C, "(x)"},
    {0x2757, "!"}, {0x2764, "<3"}, {0x27A1, "->"}, {0x27F5, "<-"}, {0x27F6, "->"}, {0x27F9, "=>"},
    {0x2A7D, "<="}, {0x2A7E, ">="},
    {0x2B05, "<-"}, {0x2B06, "^"}, {0x2B07, "v"}, {0x2B50, "*"}, {0x2B55, "o"},
    {0x3000, " "}, {0x3001, ","}, {0x3002, "."},
    {0xFB00, "ff"}, {0xFB01, "fi"}, {0xFB02, "fl"}, {0xFB03, "ffi"}, {0xFB04, "ffl"}, {0xFB05, "st"},
    {0xFB06, "st"},
    {0xFFFD, "?"},
    {0x1F4CA, "(grafico)"}, {0x1F4CB, "(elenco)"},
    {0x1F534, "(rosso)"}, {0x1F535, "(blu)"}, {0x1F536, "(arancione)"}, {0x1F537, "(blu)"},
    {0x1F538, "(arancione)"}, {0x1F539, "(blu)"},
    {0x1F7E0, "(arancione)"}, {0x1F7E1, "(giallo)"}, {0x1F7E2, "(verde)"}, {0x1F7E3, "(viola)"},
    {0x1F7E4, "(marrone)"}, {0x1F7E5, "(rosso)"}, {0x1F7E6, "(blu)"}, {0x1F7E7, "(arancione)"},
    {0x1F7E8, "(giallo)"}, {0x1F7E9, "(verde)"}, {0x1F7EA, "(viola)"}, {0x1F7EB, "(marrone)"},
};

// U+0100..U+017F by their base letter ('.' where the code page has the letter itself or the
// table above has a longer stand-in).
constexpr char kLatinExtendedA[] =
    "AaAaAaCcCcCcCcDd"
    "DdEeEeEeEeEeGgGg"
    "GgGgHhHhIiIiIiIi"
    "Ii..JjKkkLlLlLlL"
    "lLlNnNnNn.NnOoOo"
    "Oo..RrRrRrSsSsSs"
    "..TtTtTtUuUuUuUu"
    "UuUuWwYy.ZzZz..s";

// Greek letters by their Italian names, from U+0391 (capitals) and U+03B1 (small letters).
constexpr const char* kGreek[25] = {"alfa", "beta",  "gamma",   "delta", "epsilon", "zeta", "eta",
                                    "theta", "iota", "kappa",   "lambda", "mu",     "nu",   "xi",
                                    "omicron", "pi", "rho",     "sigma", "sigma",   "tau",  "upsilon",
                                    "phi",  "chi",   "psi",     "omega"};
// Both Greek arrays are indexed by offset from the first letter. The small letters hold "sigma"
// twice because final sigma U+03C2 sits before sigma U+03C3. In the capitals, index 17 (U+03A2)
// has no letter, so it yields nullptr and the caller writes "?".
constexpr const char* kGreekCapital[25] = {"Alfa", "Beta",  "Gamma",   "Delta", "Epsilon", "Zeta", "Eta",
                                           "Theta", "Iota", "Kappa",   "Lambda", "Mu",     "Nu",   "Xi",
                                           "Omicron", "Pi", "Rho",     nullptr, "Sigma",   "Tau",  "Upsilon",
                                           "Phi",  "Chi",   "Psi",     "Omega"};

// Strictly increasing order also rules out duplicate code points, which lower_bound would
// otherwise resolve to the first one only.
constexpr bool sorted_by_code_point() {
    for (std::size_t i = 1; i < std::size(kStands); ++i)
        if (!(kStands[i - 1].cp < kStands[i].cp)) return false;
    return true;
}
static_assert(sorted_by_code_point(), "kStands is searched by halves");

// Printable ASCII as one-character texts.
constexpr auto kAscii = [] {
    // Holds 95 entries for 0x20..0x7E, each the character followed by NUL, so data() is a C string
    // with static lifetime.
    std::array<std::array<char, 2>, 95> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = {static_cast<char>(0x20 + i), '\0'};
    return t;
}();

// The caller must pass 0x20..0x7E because there is no range check. For example, 'A' (0x41) is
// entry 33.
const char* ascii_text(char32_t c) { return kAscii[c - 0x20].data(); }

// The C1 controls 0x80..0x9F count as invisible, along with the other zero-width, direction,
// variation-selector, skin-tone and tag ranges listed.
bool invisible(char32_t cp) {
    return (cp >= 0x80 && cp <= 0x9F) || cp == 0x034F || cp == 0x061C ||
           (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x206F) ||
           (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0xFEFF || (cp >= 0x1F3FB && cp <= 0x1F3FF) ||
           (cp >= 0xE0000 && cp <= 0xE007F) || (cp >= 0xE0100 && cp <= 0xE01EF);
}

}  // namespace

const char* cp1252_fallback(char32_t cp) {
    // Invisible characters are tested before the table, so a table entry for one of them would
    // never be reached.
    if (invisible(cp)) return "";
    // lower_bound returns the first entry whose code point is not below cp, and only an exact
    // match is used.
    const auto it = std::lower_bound(std::begin(kStands), std::end(kStands), cp,
                                     [](const Stand& s, char32_t c) { return s.cp < c; });
    if (it != std::end(kStands) && it->cp == cp) return it->text;
    // The table is searched before the ranges, so its entries override them. For example, U+0132
    // returns "IJ" before the Latin Extended-A string is consulted. A '.' there yields nullptr.
    if (cp >= 0x0100 && cp <= 0x017F) {
        const char c = kLatinExtendedA[cp - 0x0100];
        // The string holds only letters or '.', so the letter is always in ascii_text's range.
        return c == '.' ? nullptr : ascii_text(static_cast<unsigned char>(c));
    }
    // U+03B1..U+03C9 is 25 code points, matching the 25 names; the capital range U+0391..U+03A9
    // matches the same way.
    if (cp >= 0x03B1 && cp <= 0x03C9) return kGreek[cp - 0x03B1];
    if (cp >= 0x0391 && cp <= 0x03A9) return kGreekCapital[cp - 0x0391];
    // U+2000..U+200A, the spaces of different widths, all become one plain space.
    if (cp >= 0x2000 && cp <= 0x200A) return " ";
    // For example, U+2083 gives '0' + 3, which is "3".
    if (cp >= 0x2080 && cp <= 0x2089) return ascii_text(U'0' + (cp - 0x2080));
    // Fullwidth forms sit 0xFEE0 above ASCII: U+FF01 - 0xFEE0 = 0x21 gives "!", and U+FF5E gives
    // "~".
    if (cp >= 0xFF01 && cp <= 0xFF5E) return ascii_text(cp - 0xFEE0);
    return nullptr;
}

bool is_combining_mark(char32_t cp) {
    return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF) || (cp >= 0x1DC0 && cp <= 0x1DFF) ||
           (cp >= 0x20D0 && cp <= 0x20FF) || (cp >= 0xFE20 && cp <= 0xFE2F);
}

// Each supported mark has its own small list, searched in order. The result is 0 for a mark
// outside the eight handled or for a base not in its list. For example, 'e' with U+0301 finds
// {'e', 0xE9} in kAcute.
unsigned char cp1252_compose(unsigned char base, char32_t mark) {
    struct Pair {
        char base;
        unsigned char composed;
    };
    // The list entries are ASCII letters, so comparing them as unsigned char matches a base passed
    // in as unsigned char.
    auto find = [base](const Pair* p, std::size_t n) -> unsigned char {
        for (std::size_t i = 0; i < n; ++i)
            if (static_cast<unsigned char>(p[i].base) == base) return p[i].composed;
        return 0;
    };
    static constexpr Pair kGrave[] = {{'A', 0xC0}, {'E', 0xC8}, {'I', 0xCC}, {'O', 0xD2}, {'U', 0xD9},
                                      {'a', 0xE0}, {'e', 0xE8}, {'i', 0xEC}, {'o', 0xF2}, {'u', 0xF9}};
    static constexpr Pair kAcute[] = {{'A', 0xC1}, {'E', 0xC9}, {'I', 0xCD}, {'O', 0xD3}, {'U', 0xDA}, {'Y', 0xDD},
                                      {'a', 0xE1}, {'e', 0xE9}, {'i', 0xED}, {'o', 0xF3}, {'u', 0xFA}, {'y', 0xFD}};
    static constexpr Pair kCircumflex[] = {{'A', 0xC2}, {'E', 0xCA}, {'I', 0xCE}, {'O', 0xD4}, {'U', 0xDB},
                                           {'a', 0xE2}, {'e', 0xEA}, {'i', 0xEE}, {'o', 0xF4}, {'u', 0xFB}};
    static constexpr Pair kTilde[] = {{'A', 0xC3}, {'N', 0xD1}, {'O', 0xD5}, {'a', 0xE3}, {'n', 0xF1}, {'o', 0xF5}};
    static constexpr Pair kDiaeresis[] = {{'A', 0xC4}, {'E', 0xCB}, {'I', 0xCF}, {'O', 0xD6}, {'U', 0xDC},
                                          {'Y', 0x9F}, {'a', 0xE4}, {'e', 0xEB}, {'i', 0xEF}, {'o', 0xF6},
                                          {'u', 0xFC}, {'y', 0xFF}};
    static constexpr Pair kRing[] = {{'A', 0xC5}, {'a', 0xE5}};
    static constexpr Pair kCedilla[] = {{'C', 0xC7}, {'c', 0xE7}};
    static constexpr Pair kCaron[] = {{'S', 0x8A}, {'s', 0x9A}, {'Z', 0x8E}, {'z', 0x9E}};
    switch (mark) {
        case 0x0300: return find(kGrave, std::size(kGrave));
        case 0x0301: return find(kAcute, std::size(kAcute));
        case 0x0302: return find(kCircumflex, std::size(kCircumflex));
        case 0x0303: return find(kTilde, std::size(kTilde));
        case 0x0308: return find(kDiaeresis, std::size(kDiaeresis));
        case 0x030A: return find(kRing, std::size(kRing));
        case 0x0327: return find(kCedilla, std::size(kCedilla));
        case 0x030C: return find(kCaron, std::size(kCaron));
        default: return 0;
    }
}

bool is_pictograph(char32_t cp) {
    return (cp >= 0x1F000 && cp <= 0x1FAFF) || (cp >= 0x2600 && cp <= 0x27BF) || (cp >= 0x2B00 && cp <= 0x2BFF);
}

}  // namespace corvane
