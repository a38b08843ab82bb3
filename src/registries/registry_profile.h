#pragma once
// The points where the two registry tools differ: counts label, texts, default sort column,
// which columns are dates or links, column widths, origin choices, header trimming.
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

enum class RegistryTool { RazE1, Innovativi };

struct RegistryProfile {
    RegistryTool tool;
    std::string counts_start;       // the counts label before any load
    std::string no_filter_text;     // the chip area without filters
    std::string edit_prompt;        // the prompt of the chip edit box
    std::string fallback_sort;      // default sort column when no column fits
    int origin_box_chars;           // width of the origin box, in characters
    bool fixed_origins;             // "Tutti", "Attivi", "Chiusi" instead of the loaded origins
    bool row_colours;               // rows coloured by origin
};

const RegistryProfile& raze1_profile();
const RegistryProfile& innovativi_profile();

inline constexpr const char* kAllOrigins = "Tutti";
inline constexpr const char* kOriginColumn = "Origine";

// Columns whose values are dates: name holds "data" or "date" (and, for the innovative drugs,
// "scadenza"), any case.
bool is_date_column(const RegistryProfile& p, std::string_view name);
// Link cells: "scheda" exactly (registries) or any name holding "scheda" or "link" (innovative
// drugs), any case.
bool is_link_column(const RegistryProfile& p, std::string_view name);
// Width in pixels of a column, looked up by its name in lower case; 120 for any other.
int column_width(const RegistryProfile& p, std::string_view name);
// The sort column after a load and after a full reset.
std::string default_sort_column(const RegistryProfile& p, const std::vector<std::string>& names);
// The fixed origin choices of the registries; the innovative drugs build theirs at each load.
std::vector<std::string> fixed_origin_choices();

// The counts label after a refresh.
std::string counts_text(const RegistryProfile& p, std::size_t rows, std::size_t drugs, std::size_t origins);

// Case-insensitive helpers on UTF-8 names.
bool contains_ci(std::string_view text, std::string_view lower_needle);
bool equals_ci(std::string_view text, std::string_view lower_other);

}  // namespace corvane
