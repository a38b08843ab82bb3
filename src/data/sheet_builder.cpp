#include "data/sheet_builder.h"

#include <unordered_map>
#include <unordered_set>

#include "data/read_error.h"
#include "data/value_text.h"

namespace corvane {

SheetBuilder::SheetBuilder(const ReadOptions& options, StringPoolPtr pool)
    : header_row_(options.header_row), nrows_(options.nrows), table_(pool ? Table(std::move(pool)) : Table()) {
    if (nrows_ && *nrows_ == 0) full_ = true;
}

std::size_t SheetBuilder::data_index(std::size_t row) const {
    // Zero-based data row of a sheet row, the header row and the rows above it excluded.
    const std::size_t first = header_row_ ? static_cast<std::size_t>(*header_row_) + 1 : 1;
    return row - first;
}

void SheetBuilder::cell(std::size_t row, std::size_t col, Cell value) {
    if (full_) return;
    if (header_row_) {
        if (row < static_cast<std::size_t>(*header_row_)) return;
        if (row == static_cast<std::size_t>(*header_row_)) {
            if (col >= header_.size()) header_.resize(col + 1);
            header_[col] = value;
            return;
        }
    }
    const std::size_t r = data_index(row);
    if (nrows_ && r >= *nrows_) {
        full_ = true;
        return;
    }
    if (value.empty()) return;
    if (col >= cols_.size()) cols_.resize(col + 1);
    auto& c = cols_[col];
    if (c.size() <= r) c.resize(r + 1);
    c[r] = value;
    if (r + 1 > last_nonempty_) last_nonempty_ = r + 1;
}

Table SheetBuilder::finish() {
    const std::size_t rows = last_nonempty_;
    const std::size_t ncols = std::max(header_.size(), cols_.size());
    std::vector<std::string> raw(ncols);
    for (std::size_t i = 0; i < ncols; ++i) {
        if (header_row_) {
            if (i < header_.size()) raw[i] = text_form(header_[i]);
        } else {
            raw[i] = std::to_string(i);
        }
    }
    const auto names = header_row_ ? header_names(raw) : raw;
    Table out = std::move(table_);
    for (std::size_t i = 0; i < ncols; ++i) {
        std::vector<Cell> cells = i < cols_.size() ? std::move(cols_[i]) : std::vector<Cell>{};
        cells.resize(rows);
        out.add_column(names[i], std::move(cells));
    }
    if (ncols == 0) out.resize_rows(0);
    return out;
}

std::vector<std::string> header_names(const std::vector<std::string>& raw) {
    std::vector<std::string> names(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i)
        names[i] = raw[i].empty() ? "Unnamed: " + std::to_string(i) : raw[i];
    // Repeats become "{name}.{k}", k counting from 1, skipping names already taken.
    std::unordered_set<std::string> used;
    std::unordered_map<std::string, int> counts;
    for (auto& n : names) {
        if (!used.count(n)) {
            used.insert(n);
            continue;
        }
        int& k = counts[n];
        std::string candidate;
        do {
            candidate = n + "." + std::to_string(++k);
        } while (used.count(candidate));
        used.insert(candidate);
        n = candidate;
    }
    return names;
}

std::size_t select_sheet(const std::vector<std::string>& names, const ReadOptions& options) {
    if (names.empty()) throw ReadError("La cartella di lavoro non contiene fogli");
    if (auto* byi = std::get_if<SheetByIndex>(&options.sheet)) {
        if (byi->index < 0 || static_cast<std::size_t>(byi->index) >= names.size())
            throw ReadError("Foglio " + std::to_string(byi->index) + " non trovato: il file ha " +
                            std::to_string(names.size()) + " fogli");
        return static_cast<std::size_t>(byi->index);
    }
    if (auto* byn = std::get_if<SheetByName>(&options.sheet)) {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == byn->name) return i;
        throw ReadError("Foglio '" + byn->name + "' non trovato");
    }
    return 0;
}

}  // namespace corvane
