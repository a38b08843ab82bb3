#include "prep/pseudonyms.h"

#include <unordered_map>

#include "data/table_group.h"
#include "data/value_text.h"
#include "data/xlsx_writer.h"
#include "dataset/dataset_rules.h"

namespace corvane::prep {

long long parse_pseudo_start(std::string_view text) {
    const auto v = parse_integer(text);
    if (!v) throw StopError(BoxTone::Warning, "Errore", "Inserire un numero iniziale valido.");
    return *v;
}

std::size_t require_code_column(const Table& table) {
    const auto col = table.find("code");
    if (!col) throw StopError(BoxTone::Warning, "Attenzione", "Nessun file caricato o colonna 'code' mancante.");
    return *col;
}

PseudoResult pseudonymise(const Table& table, long long start) {
    const std::size_t col = require_code_column(table);
    PseudoResult out{table, Table()};
    out.table.share_strings(table);
    // New texts go to a pool of their own, never into the pool of the table read.
    Table names;
    // Codes are compared as clean_id compares them: the number 1001 and the text "1001" are one
    // patient. The dictionary keeps each code as first read.
    std::unordered_map<std::string, Cell> pseudonym;
    std::vector<Cell> originals, pseudonyms;
    for (auto& cell : out.table.column(col).cells) {
        if (cell.empty()) continue;
        auto [it, added] = pseudonym.try_emplace(clean_id(cell));
        if (added) {
            const long long n = start + static_cast<long long>(originals.size());
            it->second = names.make_text("X" + std::to_string(n) + "Y");
            originals.push_back(cell);
            pseudonyms.push_back(it->second);
        }
        cell = it->second;
    }
    out.table.share_strings(names);
    out.dictionary.share_strings(table);
    out.dictionary.share_strings(names);
    out.dictionary.add_column("code_originale", std::move(originals));
    out.dictionary.add_column("code_trasformato", std::move(pseudonyms));
    return out;
}

void write_pseudo_xlsx(const std::string& path, const Table& data, const Table* dictionary) {
    XlsxWorkbook wb(path);
    write_table(wb.add_sheet("Dati"), data);
    if (dictionary) write_table(wb.add_sheet("Dizionario_code"), *dictionary);
    wb.save();
}

}  // namespace corvane::prep
