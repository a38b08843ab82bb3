/*
 * Loads the universal file into a normalised, validated table with its report, and turns a table
 * into the dashboard's summary figures.
 */
#include "dataset/universal_dataset.h"

#include "data/progress.h"

#include "dataset/dataset_rules.h"
#include "dataset/read_workbook.h"
#include "dataset/validation.h"

namespace corvane {

UniversalDataset read_universal_dataset(const std::string& path) {
    ReadOptions options;
    // header_row is one-based, so the headers are taken from the first row; the sheet is left at
    // ReadOptions' default.
    options.header_row = 1;
    report_progress("Lettura del foglio…", 0);
    UniversalDataset out{read_workbook(path, options), {}};
    report_progress("Controllo dei dati…");
    normalize_columns(out.table);
    // Validation runs on the normalised table and changes it: the sex column is cleaned in place.
    out.validation = validate_and_clean(out.table);
    return out;
}

DatasetSummary summarize_dataset(const Table& table, int cycle_days, int short_threshold) {
    DatasetSummary s;
    s.rows = table.row_count();
    s.columns = table.column_names();
    s.drug_ids = drug_id_list(table);
    s.statistics = statistics_labels(table, s.drug_ids);
    // When no short-treatment figure can be computed, value_or keeps the empty-statistics text for
    // the given threshold.
    s.short_treatments = short_treatments_label(table, short_threshold)
                             .value_or(EmptyStatisticsLabels::short_treatments(short_threshold));
    s.dates = date_statistics(table, cycle_days).value_or(initial_date_labels());
    return s;
}

}  // namespace corvane
