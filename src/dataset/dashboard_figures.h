#pragma once
// What the dashboard shows about the universal dataset: statistics label texts, date
// statistics, short treatments and the two previews. Pure computations over a table.
#include <optional>
#include <string>
#include <vector>

#include "data/table.h"

namespace corvane {

struct StatisticsLabels {
    std::string hospitals;         // "Hospital: ..."
    std::string drugs;             // "Drug ID: ..."
    std::string pdds;              // "PDD: ..."
    std::string single_delivery;   // "Single Delivery (yes): ..."
    std::string unique_codes;      // "Trattamenti Unici (Code): ..."
    std::string total_records;     // "Record Totali: ..."
};

struct EmptyStatisticsLabels {
    static StatisticsLabels make();
    static std::string short_treatments(int threshold);  // "Trattamenti Brevi (<{t}): N/D"
};

struct DateLabels {
    std::string date_min, date_max, date_proj, date_diff;
};
// The texts the date labels carry before any file is loaded.
DateLabels initial_date_labels();

// Value-list rule: distinct values of the first column named `name` (or starting with it), in
// safe_sort order, joined by ", "; "N/D" with no such column.
std::string value_list(const Table& t, const std::string& name);
// "{count}" or "{count} ({pct}%)"; "N/D" without a single-delivery column.
std::string single_delivery_count(const Table& t);
// The code column of the dashboard: first column whose lowercased name starts with "code".
std::optional<std::size_t> dashboard_code_column(const Table& t);
std::optional<std::size_t> distinct_codes(const Table& t);
StatisticsLabels statistics_labels(const Table& t, const std::vector<std::string>& drug_ids);

// The date labels from the dos column (or dmint, dmaxt, data); none when there is no date
// column or no readable date.
std::optional<DateLabels> date_statistics(const Table& t, int cycle_days);
// "Trattamenti Brevi (<{threshold}): {S} ({pct}%)"; none without rows or code column.
std::optional<std::string> short_treatments_label(const Table& t, int threshold);

// The per-drug preview (one row per drug ID) and the first 3 rows x 14 columns, as text tables.
Table per_drug_preview(const Table& t);
std::string per_drug_preview_text(const Table& t);
std::string processed_preview_text(const Table& t);

}  // namespace corvane
