/*
 * Counts and cuts UTF-8 text by its lead bytes, so a multi-byte character is never split. The
 * other helpers are plain text rules: search_text trims and then lower-cases, is_valid_term counts
 * characters, and replace_all and html_escape build a new string in a single pass.
 */
#include "pharmacovigilance/adr_text.h"

#include "data/value_text.h"

namespace corvane {

std::size_t utf8_length(std::string_view s) {
    std::size_t n = 0;
    // A continuation byte has the form 10xxxxxx; each other byte starts a character, so "é" (2
    // bytes) counts as 1.
    for (unsigned char ch : s)
        if ((ch & 0xC0) != 0x80) ++n;
    return n;
}

std::string utf8_prefix(std::string_view s, std::size_t n) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            // Cuts at the byte where character n+1 starts; if n reaches or exceeds the length, the
            // loop ends and the whole text is returned.
            if (chars == n) return std::string(s.substr(0, i));
            ++chars;
        }
    }
    return std::string(s);
}

std::string search_text(std::string_view field) { return to_lower(trim_view(field)); }

// Counts characters, not bytes: "café" is 5 bytes but 4 characters, so it is valid.
bool is_valid_term(std::string_view term) { return utf8_length(term) >= kAdrMinTermChars; }

bool contains(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

std::string replace_all(std::string_view s, std::string_view from, std::string_view to) {
    // An empty `from` would match at the same position forever, so the text is returned unchanged.
    if (from.empty()) return std::string(s);
    std::string out;
    std::size_t pos = 0;
    while (true) {
        const std::size_t hit = s.find(from, pos);
        if (hit == std::string_view::npos) break;
        out.append(s.substr(pos, hit - pos));
        out.append(to);
        // Resumes after the match, so inserted text is never searched again: replacing "a" by "aa"
        // in "a" gives "aa".
        pos = hit + from.size();
    }
    out.append(s.substr(pos));
    return out;
}

std::string html_escape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char ch : s) {
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += ch;
        }
    }
    return out;
}

}  // namespace corvane
