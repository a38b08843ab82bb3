#pragma once
// The state of a registry table apart from any widget: the loaded rows (`combined_df`), the
// rows shown in their order (`display_df`, kept as row numbers of the loaded table), the search
// text, the origin choice, the filter records and the sort column. The tool windows and
// corvane-cli drive the same object.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/table.h"
#include "registries/cell_texts.h"
#include "registries/registry_filter.h"
#include "registries/registry_profile.h"

namespace corvane {

class RegistryState {
public:
    explicit RegistryState(const RegistryProfile& profile) : profile_(&profile) {}

    const RegistryProfile& profile() const { return *profile_; }

    // A loader's work: the new rows, all of them shown, the default sort column, descending.
    // Search text, origin choice and filter records are left as they are.
    void load(Table combined);
    bool loaded() const { return loaded_; }
    const Table& combined() const { return combined_; }
    const CellTexts& texts() const { return texts_; }

    // Rows shown, as row numbers of combined(), in display order.
    const std::vector<std::size_t>& display_rows() const { return display_; }
    std::size_t display_count() const { return display_.size(); }
    // The text of a shown cell ("" when missing).
    const std::string& cell_text(std::size_t display_row, std::size_t col) const {
        return texts_.text(texts_.id(display_[display_row], col));
    }
    std::vector<std::string> column_names() const { return combined_.column_names(); }

    // Controls.
    std::string search_text;
    std::string origin = kAllOrigins;
    std::optional<std::string> sort_column;
    bool sort_ascending = false;

    const std::vector<FilterRecord>& filters() const { return filters_; }
    // False (and nothing changes) when the same record is already there.
    bool add_filter(FilterRecord f);
    // False for an index out of range.
    bool remove_filter(std::size_t index);
    // A new value for a record; one that would repeat another record removes it instead.
    bool set_filter_value(std::size_t index, std::string value);
    void clear_filter_records() { filters_.clear(); }

    // `display_df` from all loaded rows through the search, the records and the origin, in
    // table order (nothing before the first load).
    void apply_filters();
    // Sorts the shown rows by the sort column (nothing to do without rows, sort column or a
    // column of that name in any case; a name matching in another case is corrected).
    void perform_sort();
    // A click on a heading: the sort column flips its direction, another column sorts
    // ascending. False (nothing done) while no row is shown.
    bool header_click(const std::string& column);
    // Search text empty, origin "Tutti", no record, default sort column descending.
    void reset_controls();

    std::string default_sort_column() const;
    // The column headings: names, the sort column's in upper case with "▲" or "▼".
    std::vector<std::string> headings() const;
    std::string counts_text() const;
    // The column of `Origine`, if any.
    std::optional<std::size_t> origin_column() const { return combined_.find(kOriginColumn); }

private:
    const RegistryProfile* profile_;
    bool loaded_ = false;
    Table combined_;
    CellTexts texts_;
    std::vector<std::size_t> display_;
    std::vector<FilterRecord> filters_;
};

}  // namespace corvane
