#pragma once
// Small text rules shared by the ADR tools: search terms, character counts, HTML escaping.
#include <string>
#include <string_view>

namespace corvane {

// Search terms act from this many characters.
inline constexpr std::size_t kAdrMinTermChars = 4;

// Characters (not bytes) of a UTF-8 text.
std::size_t utf8_length(std::string_view s);
// The first `n` characters of a UTF-8 text.
std::string utf8_prefix(std::string_view s, std::size_t n);
// Trimmed and lower-cased, as every search field is read.
std::string search_text(std::string_view field);
// A search term that is long enough to act.
bool is_valid_term(std::string_view term);
bool contains(std::string_view haystack, std::string_view needle);
// Every occurrence of `from` replaced by `to`.
std::string replace_all(std::string_view s, std::string_view from, std::string_view to);
// &, <, >, " as entities, for text inside HTML elements and attributes.
std::string html_escape(std::string_view s);

}  // namespace corvane
