#pragma once
// Drug labels of the timeline: the mapping workbook (drug_id, label) read into the label map,
// the display label of a drug, and the drug IDs of a table that have no label.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/table.h"

namespace corvane {

using DrugLabels = std::map<std::string, std::string>;

// A mapping sheet without drug_id or label: "La tabella deve contenere le colonne 'drug_id' e 'label'.".
class MappingColumnsError : public std::runtime_error {
public:
    MappingColumnsError() : std::runtime_error("La tabella deve contenere le colonne 'drug_id' e 'label'.") {}
};

// Applies a mapping sheet (columns already normalised) to the labels: per row in order, the
// cleaned drug_id is the key and the label's text trimmed the value (blank: empty); rows
// without an ID are skipped, later rows overwrite earlier ones, other entries stay. Returns the
// number of rows of the sheet, skipped ones included. Throws MappingColumnsError without both
// columns, leaving the labels untouched.
std::size_t apply_mapping_table(const Table& sheet, DrugLabels& labels);
// Reads the first sheet of a mapping workbook (read_workbook, header row 1), normalises its
// column names and applies it.
std::size_t load_mapping_workbook(const std::string& path, DrugLabels& labels);

// The label's entry when it is a non-empty text, else the cleaned ID itself.
std::string display_label(const std::string& drug, const DrugLabels& labels);

// The distinct non-empty cleaned drug IDs of the table whose label is missing or empty, sorted
// as text. Empty when the table has no drug_id column.
std::vector<std::string> unlabelled_drugs(const Table& table, const DrugLabels& labels);
// "Errore Mapping: I seguenti drug_id ... :\n\n" followed by the IDs joined by ", ".
std::string coverage_message(const std::vector<std::string>& missing);

}  // namespace corvane
