/*
 * Implements RegistryState. load replaces the table and rebuilds CellTexts, apply_filters rebuilds
 * display_ from every loaded row, and perform_sort reorders whatever display_ then holds, so a
 * sort has to follow each filter pass. Filter records are kept free of duplicates. The sort column
 * is stored by name and resolved against the column names at each sort.
 */
#include "registries/registry_state.h"

#include <algorithm>

#include "data/value_text.h"
#include "registries/registry_columns.h"
#include "registries/registry_sort.h"

namespace corvane {

void RegistryState::load(Table combined) {
    combined_ = std::move(combined);
    // Text ids from the previous table no longer apply, so CellTexts is rebuilt from the new one.
    texts_ = CellTexts(combined_);
    display_.resize(combined_.row_count());
    for (std::size_t r = 0; r < display_.size(); ++r) display_[r] = r;
    loaded_ = true;
    sort_column = default_sort_column();
    sort_ascending = false;
}

bool RegistryState::add_filter(FilterRecord f) {
    // Duplicates are detected with FilterRecord's equality.
    if (std::find(filters_.begin(), filters_.end(), f) != filters_.end()) return false;
    filters_.push_back(std::move(f));
    return true;
}

bool RegistryState::remove_filter(std::size_t index) {
    if (index >= filters_.size()) return false;
    filters_.erase(filters_.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

bool RegistryState::set_filter_value(std::size_t index, std::string value) {
    if (index >= filters_.size()) return false;
    FilterRecord edited = filters_[index];
    edited.value = std::move(value);
    // If the edit makes this record equal to another, the edited one is dropped, so no two records
    // ever match.
    for (std::size_t i = 0; i < filters_.size(); ++i)
        if (i != index && filters_[i] == edited) return remove_filter(index);
    filters_[index] = std::move(edited);
    return true;
}

void RegistryState::apply_filters() {
    if (!loaded_) return;
    // The result replaces display_ entirely and drops any earlier sort order.
    display_ = filter_rows(combined_, texts_, search_text, filters_, origin);
}

void RegistryState::perform_sort() {
    if (!loaded_ || display_.empty() || !sort_column) return;
    const auto names = combined_.column_names();
    const auto col = resolve_sort_column(names, *sort_column);
    if (!col) return;
    // Stores the name as the table spells it, because headings() compares names exactly.
    sort_column = names[*col];
    display_ = sort_rows(texts_, *col, sort_key_kind(*profile_, names[*col]), sort_ascending, display_);
}

bool RegistryState::header_click(const std::string& column) {
    if (display_.empty()) return false;
    // Names are compared in lower case, so clicking "FARMACO" while "Farmaco" is sorted flips the
    // direction.
    if (sort_column && to_lower(*sort_column) == to_lower(column)) {
        sort_ascending = !sort_ascending;
    } else {
        sort_column = column;
        sort_ascending = true;
    }
    perform_sort();
    return true;
}

void RegistryState::reset_controls() {
    search_text.clear();
    origin = kAllOrigins;
    filters_.clear();
    sort_column = default_sort_column();
    sort_ascending = false;
}

std::string RegistryState::default_sort_column() const {
    return corvane::default_sort_column(*profile_, combined_.column_names());
}

std::vector<std::string> RegistryState::headings() const {
    std::vector<std::string> out;
    for (const auto& c : combined_.columns()) {
        if (sort_column && c.name == *sort_column)
            out.push_back(to_upper(c.name) + (sort_ascending ? "▲" : "▼"));
        else
            out.push_back(c.name);
    }
    return out;
}

std::string RegistryState::counts_text() const {
    if (!loaded_) return profile_->counts_start;
    // Counts distinct text ids among the shown rows, skipping missing cells. Without such a column
    // the count is 0.
    auto distinct_in = [&](std::optional<std::size_t> col) -> std::size_t {
        if (!col) return 0;
        std::vector<bool> seen(texts_.distinct(), false);
        std::size_t n = 0;
        const auto& ids = texts_.column(*col);
        for (std::size_t r : display_) {
            const auto id = ids[r];
            if (id != CellTexts::kMissing && !seen[id]) {
                seen[id] = true;
                ++n;
            }
        }
        return n;
    };
    return corvane::counts_text(*profile_, display_.size(), distinct_in(find_farmaco_column(combined_)),
                                distinct_in(origin_column()));
}

}  // namespace corvane
