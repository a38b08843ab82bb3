/*
 * Renders a table as text in two passes. The first turns every cell into its display string and
 * takes each column's width as the widest of its header and those strings. The second writes the
 * header and the rows right-aligned to those widths, with two spaces between columns. Widths count
 * code points, not bytes.
 */
#include "data/text_table.h"

#include <QList>
#include <QString>

#include <algorithm>

#include "data/dates.h"
#include "data/value_text.h"

namespace corvane {

namespace {

std::size_t display_width(const std::string& s) {
    return static_cast<std::size_t>(QString::fromStdString(s).toUcs4().size());
}


}  // namespace

std::string text_table(const Table& table) {
    const std::size_t ncols = table.column_count();
    const std::size_t nrows = table.row_count();
    std::vector<std::vector<std::string>> cells(ncols);
    std::vector<std::size_t> widths(ncols);
    for (std::size_t c = 0; c < ncols; ++c) {
        const auto& col = table.column(c).cells;
        // A column counts as dates when it has at least one non-missing cell and all of those are
        // date-times; it drops the time only when every one is at midnight.
        bool any = false, all_dates = true, all_midnight = true;
        for (const auto& v : col) {
            if (v.empty()) continue;
            any = true;
            if (!v.is_datetime()) all_dates = false;
            else if (v.as_datetime() != floor_to_day(v.as_datetime())) all_midnight = false;
        }
        const bool dates = any && all_dates;
        auto& out = cells[c];
        out.reserve(nrows);
        for (const auto& v : col) {
            if (v.empty()) out.push_back(dates ? "NaT" : "NaN");
            else if (v.is_datetime()) out.push_back(dates && all_midnight ? format_iso_date(v.as_datetime())
                                                                         : format_iso_datetime(v.as_datetime()));
            else {
                std::string s = text_form(v);
                // Line breaks inside a text become spaces so each row stays on one line.
                std::replace(s.begin(), s.end(), '\n', ' ');
                out.push_back(std::move(s));
            }
        }
        widths[c] = display_width(table.column(c).name);
        for (const auto& s : out) widths[c] = std::max(widths[c], display_width(s));
    }
    auto pad = [](const std::string& s, std::size_t width) {
        const std::size_t w = display_width(s);
        // Example: width 3 pads "7" to "  7" and "42" to " 42".
        return std::string(width > w ? width - w : 0, ' ') + s;
    };
    std::string text;
    for (std::size_t c = 0; c < ncols; ++c) {
        if (c) text += "  ";
        text += pad(table.column(c).name, widths[c]);
    }
    for (std::size_t r = 0; r < nrows; ++r) {
        text += '\n';
        for (std::size_t c = 0; c < ncols; ++c) {
            if (c) text += "  ";
            text += pad(cells[c][r], widths[c]);
        }
    }
    return text;
}

}  // namespace corvane
