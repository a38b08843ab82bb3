/*
 * Stores columns of equal length under a single row count. Texts made here go into the table's own
 * pool. Pools of tables whose cells are copied in are held in borrowed_, so those pointers stay
 * valid. take_rows and head build new tables that share the source's pools.
 */
#include "data/table.h"

#include <algorithm>
#include <stdexcept>

namespace corvane {

Table::Table() : pool_(std::make_shared<StringPool>()) {}
Table::Table(StringPoolPtr pool) : pool_(std::move(pool)) {}

std::vector<std::string> Table::column_names() const {
    std::vector<std::string> out;
    out.reserve(columns_.size());
    for (const auto& c : columns_) out.push_back(c.name);
    return out;
}

std::optional<std::size_t> Table::find(std::string_view name) const {
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name == name) return i;
    return std::nullopt;
}

void Table::add_column(std::string name, std::vector<Cell> cells) {
    // The first column of an empty table sets the row count. After that, an empty vector means a
    // column of blanks.
    if (columns_.empty() && rows_ == 0) {
        rows_ = cells.size();
    } else if (cells.empty()) {
        cells.resize(rows_);
    } else if (cells.size() != rows_) {
        throw std::invalid_argument("column length differs from the table's row count");
    }
    columns_.push_back(Column{std::move(name), std::move(cells)});
}

void Table::add_empty_row() { resize_rows(rows_ + 1); }

void Table::resize_rows(std::size_t n) {
    // Every column is kept at the new count: shrinking drops rows from the end, and growing adds
    // blank cells.
    for (auto& c : columns_) c.cells.resize(n);
    rows_ = n;
}

Table Table::take_rows(const std::vector<std::size_t>& rows) const {
    Table out;
    out.share_strings(*this);
    out.rows_ = rows.size();
    out.columns_.reserve(columns_.size());
    for (const auto& c : columns_) {
        Column nc{c.name, {}};
        nc.cells.reserve(rows.size());
        // at() throws std::out_of_range for an index past the end. Indexes may repeat, which
        // duplicates rows.
        for (auto r : rows) nc.cells.push_back(c.cells.at(r));
        out.columns_.push_back(std::move(nc));
    }
    return out;
}

Table Table::head(std::size_t n) const {
    std::vector<std::size_t> idx(std::min(n, rows_));
    for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = i;
    return take_rows(idx);
}

Cell Table::make_text(std::string_view s) { return Cell::text(pool_->intern(s)); }

void Table::share_strings(const Table& other) {
    auto keep = [this](const StringPoolPtr& p) {
        // Each pool is recorded once, and the table's own pool never, so chains of copies keep
        // every pool alive without duplicates.
        if (p && p != pool_ && std::find(borrowed_.begin(), borrowed_.end(), p) == borrowed_.end())
            borrowed_.push_back(p);
    };
    keep(other.pool_);
    // The other table's borrowed pools are kept too, since its cells may point into them.
    for (const auto& p : other.borrowed_) keep(p);
}

}  // namespace corvane
