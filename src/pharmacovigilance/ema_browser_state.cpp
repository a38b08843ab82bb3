/*
 * Holds the loaded list, its search index, the shown row numbers and the status line. Each change
 * of rows goes through show, which writes the cap text only when the table is capped; the caller
 * then keeps that text or overwrites it. filter_data, reset_filter and sort_column do nothing
 * until load has run.
 */
#include "pharmacovigilance/ema_browser_state.h"

#include <algorithm>

#include "data/value_text.h"

namespace corvane {

std::string capped_status(std::size_t cap, std::size_t n) {
    return "Visualizzati primi " + std::to_string(cap) + " di " + std::to_string(n) + " risultati.";
}

void EmaBrowserState::load(EmaList list) {
    // The index is built from the incoming table before the move; it holds its own lower-cased
    // copy of the texts, so moving the list afterwards is harmless.
    index_ = EmaSearchIndex(list.table, rules_.scope);
    list_ = std::move(list);
    std::vector<std::size_t> all(list_->table.row_count());
    for (std::size_t r = 0; r < all.size(); ++r) all[r] = r;
    show(std::move(all));
    // Set after show, so right after a load the file status replaces any cap text.
    status_ = loaded_status(*list_);
}

std::vector<std::string> EmaBrowserState::columns() const {
    return list_ ? list_->table.column_names() : std::vector<std::string>{};
}

void EmaBrowserState::show(std::vector<std::size_t> rows) {
    rows_ = std::move(rows);
    // Only a capped table writes status here. filter_data keeps this text, while reset_filter
    // overwrites it.
    if (capped()) status_ = capped_status(*rules_.row_cap, rows_.size());
}

void EmaBrowserState::filter_data(std::string_view filter1, std::string_view filter2) {
    if (!list_) return;
    show(filter_rows(index_, filter1, filter2));
    if (!capped()) status_ = "Risultati: " + std::to_string(rows_.size());
}

void EmaBrowserState::reset_filter() {
    if (!list_) return;
    show(filter_rows(index_, {}, {}));
    status_ = "Filtri resettati.";
}

void EmaBrowserState::sort_column(std::size_t col) {
    // A column outside the list is ignored, and so is a call before any load.
    if (!list_ || col >= list_->table.column_count()) return;
    // Sorts the current filtered rows, including those beyond the cap; the status changes only
    // when the table is capped.
    show(sort_rows(list_->table, col, rows_));
}

std::size_t EmaBrowserState::shown_count() const {
    // With a cap of 5000 and 7200 matches this gives 5000, and capped() is true.
    return rules_.row_cap ? std::min(*rules_.row_cap, rows_.size()) : rows_.size();
}

std::string EmaBrowserState::cell_text(std::size_t shown_row, std::size_t col) const {
    // Does not check that a list is loaded. `shown_row` indexes the filtered rows, which map it to
    // a row of the list.
    return text_form(list_->table.at(rows_[shown_row], col));
}

}  // namespace corvane
