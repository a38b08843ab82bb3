#pragma once
// What an EMA list browser holds and does, without its window: the list as loaded, the rows now
// shown in their order, and the status line. The window and corvane-cli drive the same state:
// load, then filter, then sort.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pharmacovigilance/ema_filter.h"
#include "pharmacovigilance/ema_list.h"

namespace corvane {

// The IME list shows at most this many rows.
inline constexpr std::size_t kImeRowCap = 5000;

struct EmaBrowserRules {
    MatchScope scope = MatchScope::Row;
    std::optional<std::size_t> row_cap;  // none: every row is shown
};

class EmaBrowserState {
public:
    explicit EmaBrowserState(EmaBrowserRules rules) : rules_(rules) {}

    // Replaces the list and shows all its rows in file order; the status names the file.
    void load(EmaList list);
    bool loaded() const { return list_.has_value(); }
    const EmaList& list() const { return *list_; }
    std::vector<std::string> columns() const;

    // The rows holding filter 1 or filter 2, in file order; "Risultati: {n}" (or the cap text).
    void filter_data(std::string_view filter1, std::string_view filter2);
    // Every row in file order; "Filtri resettati.".
    void reset_filter();
    // The rows now shown (all matches, beyond the cap too) in ascending order of the column.
    void sort_column(std::size_t col);

    // Every row that the last filter found, in the order shown.
    const std::vector<std::size_t>& filtered_rows() const { return rows_; }
    // How many of them the table holds (the cap applied).
    std::size_t shown_count() const;
    bool capped() const { return shown_count() < rows_.size(); }
    // The text of a cell of the table: row of the table, column of the list.
    std::string cell_text(std::size_t shown_row, std::size_t col) const;
    const std::string& status() const { return status_; }

private:
    void show(std::vector<std::size_t> rows);

    EmaBrowserRules rules_;
    std::optional<EmaList> list_;
    EmaSearchIndex index_;
    std::vector<std::size_t> rows_;
    std::string status_ = "Pronto.";
};

// "Visualizzati primi {cap} di {n} risultati.", the status of a capped table.
std::string capped_status(std::size_t cap, std::size_t n);

}  // namespace corvane
