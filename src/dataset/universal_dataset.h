#pragma once
// Reading the universal file as the dashboard does, and the figures it shows about it.
#include <string>
#include <vector>

#include "data/table.h"
#include "dataset/dashboard_figures.h"

namespace corvane {

struct UniversalDataset {
    Table table;                          // normalised and cleaned
    std::vector<std::string> validation;  // the report items, in order
};

// First sheet, headers in row 1, through read_workbook (so the single-delivery filter applies),
// then normalize_columns and validate_and_clean.
UniversalDataset read_universal_dataset(const std::string& path);

struct DatasetSummary {
    std::size_t rows = 0;
    std::vector<std::string> columns;
    StatisticsLabels statistics;
    std::string short_treatments;
    DateLabels dates;
    std::vector<std::string> drug_ids;
};

// The dashboard's figures after a load. Where a figure cannot be computed (no date column, no
// code column) the label keeps the text it has after the load's reset.
DatasetSummary summarize_dataset(const Table& table, int cycle_days, int short_threshold);

}  // namespace corvane
