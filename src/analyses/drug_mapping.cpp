/*
 * Maps cleaned drug ids to display labels read from a workbook with drug_id and label columns, and
 * reports the data file's ids that have no usable label. An id whose label is empty counts as
 * unlabelled and is displayed as its own id.
 */
#include "analyses/drug_mapping.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "data/value_text.h"
#include "dataset/dataset_rules.h"
#include "dataset/read_workbook.h"

namespace corvane {

// Later rows overwrite earlier ones with the same id and rows with an empty id are skipped, yet
// the returned count includes every row.
std::size_t apply_mapping_table(const Table& sheet, DrugLabels& labels) {
    const auto id_col = sheet.find("drug_id");
    const auto label_col = sheet.find("label");
    if (!id_col || !label_col) throw MappingColumnsError();
    for (std::size_t r = 0; r < sheet.row_count(); ++r) {
        const std::string key = clean_id(sheet.at(r, *id_col));
        if (key.empty()) continue;
        labels[key] = trim(text_form(sheet.at(r, *label_col)));
    }
    return sheet.row_count();
}

std::size_t load_mapping_workbook(const std::string& path, DrugLabels& labels) {
    ReadOptions options;
    options.header_row = 1;
    Table sheet = read_workbook(path, options);
    normalize_columns(sheet);
    return apply_mapping_table(sheet, labels);
}

std::string display_label(const std::string& drug, const DrugLabels& labels) {
    const auto it = labels.find(drug);
    return it != labels.end() && !it->second.empty() ? it->second : drug;
}

// The set removes duplicates and sorts the ids; a table without drug_id gives an empty list.
std::vector<std::string> unlabelled_drugs(const Table& table, const DrugLabels& labels) {
    std::set<std::string> missing;
    const auto col = table.find("drug_id");
    if (!col) return {};
    for (const Cell& c : table.column(*col).cells) {
        std::string id = clean_id(c);
        if (id.empty()) continue;
        const auto it = labels.find(id);
        if (it == labels.end() || it->second.empty()) missing.insert(std::move(id));
    }
    return {missing.begin(), missing.end()};
}

std::string coverage_message(const std::vector<std::string>& missing) {
    std::string text =
        "Errore Mapping: I seguenti drug_id presenti nel file dati non hanno una corrispondenza nel mapping "
        "caricato:\n\n";
    for (std::size_t i = 0; i < missing.size(); ++i) {
        if (i) text += ", ";
        text += missing[i];
    }
    return text;
}

}  // namespace corvane
