#pragma once
// The one table engine of the suite: named columns of cells, in order.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/cell.h"
#include "data/string_pool.h"

namespace corvane {

struct Column {
    std::string name;
    std::vector<Cell> cells;
};

class Table {
public:
    Table();
    // A table whose texts go into an existing pool (tables read from one workbook share one).
    explicit Table(StringPoolPtr pool);

    std::size_t row_count() const { return rows_; }
    std::size_t column_count() const { return columns_.size(); }
    bool empty() const { return rows_ == 0; }

    const std::vector<Column>& columns() const { return columns_; }
    const Column& column(std::size_t i) const { return columns_.at(i); }
    Column& column(std::size_t i) { return columns_.at(i); }
    std::vector<std::string> column_names() const;
    // Index of the first column with exactly this name.
    std::optional<std::size_t> find(std::string_view name) const;
    void rename(std::size_t i, std::string name) { columns_.at(i).name = std::move(name); }

    const Cell& at(std::size_t row, std::size_t col) const { return columns_[col].cells[row]; }
    void set(std::size_t row, std::size_t col, Cell c) { columns_[col].cells[row] = c; }

    // Adds a column; its cells must number row_count() (or any, for the first column).
    void add_column(std::string name, std::vector<Cell> cells = {});
    void add_empty_row();
    void resize_rows(std::size_t n);
    // The rows whose index is listed, in that order.
    Table take_rows(const std::vector<std::size_t>& rows) const;
    // The first n rows.
    Table head(std::size_t n) const;

    // Texts: cells of this table point into these pools.
    Cell make_text(std::string_view s);
    const StringPoolPtr& pool() const { return pool_; }
    // Keeps another table's strings alive so its cells may be copied here.
    void share_strings(const Table& other);

private:
    std::vector<Column> columns_;
    std::size_t rows_ = 0;
    StringPoolPtr pool_;
    std::vector<StringPoolPtr> borrowed_;
};

}  // namespace corvane
