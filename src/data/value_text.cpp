/*
 * Turns cells into text and text into numbers, with small trimming and case helpers. text_form
 * picks a format by the cell's kind, using number_text for numbers. The parsers trim blanks with
 * trim_view before reading with std::from_chars.
 */
#include "data/value_text.h"

#include <QString>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "data/dates.h"

namespace corvane {

std::string number_text(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    // Whole values under 1e16 print as integers: 1001.0 gives "1001" and -0.0 gives "0". The bound
    // keeps the long long cast in range; larger or fractional values take to_chars' shortest
    // round-trip form.
    if (v == std::trunc(v) && std::fabs(v) < 1e16) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
        return buf;
    }
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::string text_form(const Cell& c) {
    switch (c.kind()) {
        case Cell::Kind::Empty: return {};
        case Cell::Kind::Number: return number_text(c.as_number());
        case Cell::Kind::Text: return std::string(c.as_text());
        case Cell::Kind::DateTime: return format_iso_datetime(c.as_datetime());
        case Cell::Kind::Bool: return c.as_bool() ? "True" : "False";
    }
    return {};
}

bool blank_cell(const Cell& c) { return c.empty() || (c.is_text() && trim_view(c.as_text()).empty()); }

std::string_view trim_view(std::string_view s) {
    auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

std::string trim(std::string_view s) { return std::string(trim_view(s)); }

std::optional<double> parse_number(std::string_view s) {
    s = trim_view(s);
    if (s.empty()) return std::nullopt;
    // std::from_chars does not accept a leading '+', so one is stripped here; a second one, as in
    // "++1", is refused.
    if (s.front() == '+') s.remove_prefix(1);
    if (s.empty() || s.front() == '+') return std::nullopt;
    // Only plain decimal notation: digits, one point, an exponent.
    bool digit = false;
    // The character check refuses words such as "inf" or "nan" that from_chars would otherwise
    // read; from_chars must then consume the whole rest, so "1e" fails.
    for (char ch : s) {
        if (ch >= '0' && ch <= '9') digit = true;
        else if (ch != '-' && ch != '.' && ch != 'e' && ch != 'E' && ch != '+') return std::nullopt;
    }
    if (!digit) return std::nullopt;
    double v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // An out-of-range value also sets ec and gives no number.
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<long long> parse_integer(std::string_view s) {
    s = trim_view(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    long long v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    // A value beyond long long's range fails rather than wrapping.
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

std::string to_lower_ascii(std::string_view s) {
    std::string out(s);
    for (auto& ch : out)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return out;
}

std::string to_lower(std::string_view s) {
    bool ascii = true;
    for (unsigned char ch : s) ascii = ascii && ch < 0x80;
    // Pure ASCII is lowered without the QString round trip.
    if (ascii) return to_lower_ascii(s);
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).toLower().toStdString();
}

std::string to_upper(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).toUpper().toStdString();
}

std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

}  // namespace corvane
