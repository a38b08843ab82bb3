/*
 * Quotes the field only when it holds a comma, quote, CR or LF; a"b becomes "a""b".
 */
#include "data/csv_field.h"

namespace corvane {

std::string csv_field(std::string_view s) {
    if (s.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(s);
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

}  // namespace corvane
