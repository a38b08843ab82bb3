#include "data/number_formats.h"

namespace corvane {

bool is_builtin_date_format(int id) { return (id >= 14 && id <= 22) || (id >= 45 && id <= 47); }

bool is_date_format_code(std::string_view code) {
    // Only the first section (positive numbers) decides, as spreadsheet programs do.
    bool in_quotes = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (in_quotes) {
            if (c == '"') in_quotes = false;
            continue;
        }
        switch (c) {
            case '"': in_quotes = true; break;
            case '\\': ++i; break;  // escaped character
            case '_': ++i; break;   // space as wide as the next character
            case '*': ++i; break;   // fill character
            case '[': {
                const auto close = code.find(']', i);
                if (close == std::string_view::npos) return false;
                // Elapsed-time sections [h], [mm], [ss] are times.
                const auto inner = code.substr(i + 1, close - i - 1);
                if (!inner.empty() && (inner[0] == 'h' || inner[0] == 'H' || inner[0] == 'm' || inner[0] == 'M' ||
                                       inner[0] == 's' || inner[0] == 'S') &&
                    inner.find_first_not_of("hHmMsS") == std::string_view::npos)
                    return true;
                i = close;
                break;
            }
            case ';': return false;
            case 'y': case 'Y': case 'm': case 'M': case 'd': case 'D':
            case 'h': case 'H': case 's': case 'S':
                return true;
            default: break;
        }
    }
    return false;
}

}  // namespace corvane
