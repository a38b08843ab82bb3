/*
 * Reads workbooks and, only for the file the dashboard loaded and only while
 * FILTER_SINGLE_DELIVERY is set, drops the rows marked as single deliveries. A filter error never
 * fails a read: it becomes a DEBUG console line and the unfiltered table is returned.
 */
#include "dataset/read_workbook.h"

#include <exception>
#include <filesystem>

#include "data/value_text.h"
#include "data/workbook_file.h"
#include "common/console.h"
#include "dataset/global_state.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {
// Paths are made absolute and their dot segments removed, without resolving links, so a link to
// the loaded file does not match it.
std::string absolute_normal(const std::string& p) { return fs::absolute(fs::path(p)).lexically_normal().string(); }
}  // namespace

bool single_delivery_filter_applies(const std::string& path) {
    if (!FILTER_SINGLE_DELIVERY || !LOADED_FILE_PATH) return false;
    // A path that does not exist never matches, even when it spells the loaded file.
    if (!fs::exists(fs::path(path))) return false;
    return absolute_normal(path) == absolute_normal(*LOADED_FILE_PATH);
}

Table drop_single_delivery_rows(const Table& table) {
    std::optional<std::size_t> col;
    for (std::size_t i = 0; i < table.column_count() && !col; ++i) {
        const std::string h = to_lower(trim_view(table.column(i).name));
        // The first column whose trimmed, lowercased header is one of the two spellings is used;
        // without one the table comes back whole.
        if (h == "single delivery" || h == "single_delivery") col = i;
    }
    if (!col) return table;
    std::vector<std::size_t> keep;
    keep.reserve(table.row_count());
    const auto& cells = table.column(*col).cells;
    for (std::size_t r = 0; r < cells.size(); ++r) {
        // A row is dropped only when its text form, trimmed and lowercased, is "yes"; blanks and
        // every other value stay.
        if (!cells[r].empty() && to_lower(trim_view(text_form(cells[r]))) == "yes") continue;
        keep.push_back(r);
    }
    // Nothing was dropped: the table is returned as it is, without take_rows.
    if (keep.size() == table.row_count()) return table;
    return table.take_rows(keep);
}

Table read_workbook(const std::string& path, const ReadOptions& options) {
    Table t = read_workbook_file(path, options);
    try {
        if (single_delivery_filter_applies(path)) return drop_single_delivery_rows(t);
    } catch (const std::exception& e) {
        console_line(std::string("DEBUG: Errore filtro Single Delivery: ") + e.what());
    }
    return t;
}

std::vector<NamedTable> read_workbook_all(const std::string& path, const ReadOptions& options) {
    auto sheets = read_workbook_file_all(path, options);
    try {
        // Reading all sheets never filters: when the filter would apply, a DEBUG line says so and
        // every sheet comes back whole.
        if (single_delivery_filter_applies(path))
            console_line("DEBUG: Errore filtro Single Delivery: lettura di tutti i fogli, filtro non applicato");
    } catch (const std::exception& e) {
        console_line(std::string("DEBUG: Errore filtro Single Delivery: ") + e.what());
    }
    return sheets;
}

}  // namespace corvane
