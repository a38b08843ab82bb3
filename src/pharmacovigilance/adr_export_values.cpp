/*
 * Turns table cells into the number-or-text values the ADR exports write, and picks each row's
 * export colours from its category.
 */
#include "pharmacovigilance/adr_export_values.h"

#include <cmath>

#include "data/value_text.h"

namespace corvane {

namespace {

// std::trunc drops the fraction toward zero, so -3.7 gives -3.
AdrExportValue whole(double v) { return {true, std::trunc(v), {}}; }
AdrExportValue as_text(std::string s) { return {false, 0, std::move(s)}; }

}  // namespace

std::string AdrExportValue::str() const { return is_number ? number_text(number) : text; }

AdrExportValue format_val(const Cell& value) {
    switch (value.kind()) {
        case Cell::Kind::Empty: return whole(0);
        case Cell::Kind::Number: {
            const double v = value.as_number();
            if (std::isnan(v)) return whole(0);
            // An infinity is written as text in number_text's form and never as a number.
            return std::isfinite(v) ? whole(v) : as_text(number_text(v));
        }
        case Cell::Kind::Bool: return whole(value.as_bool() ? 1 : 0);
        case Cell::Kind::DateTime: return as_text(text_form(value));
        case Cell::Kind::Text: break;
    }
    const std::string_view text = value.as_text();
    // Case is lowered before the comparison, so "NaN" and "NAN" give 0 too. A text whose parse is
    // not finite stays as written.
    if (text.empty() || to_lower_ascii(text) == "nan") return whole(0);
    if (auto v = parse_number(text); v && std::isfinite(*v)) return whole(*v);
    return as_text(std::string(text));
}

AdrRowStyle get_row_style(const AdrResult& result, std::size_t pos) { return export_style(result.category(pos)); }

}  // namespace corvane
