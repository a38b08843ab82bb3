/*
 * Serves one page of the registry display to a Qt view: page-relative row numbers map to display
 * rows, and cells are read from the RegistryState only when the view asks for them, so only the
 * visible page is ever read. refresh rereads the headings and the origin column and clamps the
 * page. set_page only moves the page window. Both reset the model and emit page_changed, which the
 * view and panel use to redraw navigation and drop the hover state.
 */
#include "registries/ui/registry_page_model.h"

#include <QBrush>
#include <QColor>

#include <algorithm>

#include "data/value_text.h"

namespace corvane {

RegistryPageModel::RegistryPageModel(const RegistryState& state, QObject* parent)
    : QAbstractTableModel(parent), state_(state) {}

int RegistryPageModel::page_count() const {
    const auto rows = static_cast<int>(state_.display_count());
    // Ceiling division with a floor of one page: 250 rows give (250 + 99) / 100 = 3 pages and 0
    // rows give 1, so page 0 always exists and the clamps never get an empty range.
    return std::max(1, (rows + kPageSize - 1) / kPageSize);
}

void RegistryPageModel::refresh(int page) {
    beginResetModel();
    headings_.clear();
    for (const auto& h : state_.headings()) headings_ << QString::fromStdString(h);
    columns_ = static_cast<int>(headings_.size());
    // The origin column, found by name in any case (the sort column's heading carries an arrow).
    origin_col_.reset();
    const auto names = state_.column_names();
    for (std::size_t c = 0; c < names.size() && !origin_col_; ++c)
        if (to_lower(names[c]) == "origine") origin_col_ = c;
    // Clamped after the state is reread, so a page past the end of a shrunken display falls back
    // to the last one: with 150 rows a request for page 5 becomes page 1.
    page_ = std::clamp(page, 0, page_count() - 1);
    endResetModel();
    emit page_changed();
}

void RegistryPageModel::set_page(int page) {
    page = std::clamp(page, 0, page_count() - 1);
    if (page == page_) return;
    beginResetModel();
    page_ = page;
    endResetModel();
    emit page_changed();
}

int RegistryPageModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    // Rows left from this page's first display row, computed in long long so page times size
    // cannot overflow int: on the last page of 250 rows, 250 - 200 = 50.
    const auto rows = static_cast<long long>(state_.display_count()) - static_cast<long long>(page_) * kPageSize;
    return static_cast<int>(std::clamp<long long>(rows, 0, kPageSize));
}

int RegistryPageModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QString RegistryPageModel::cell_text(int row, int col) const {
    return QString::fromStdString(state_.cell_text(display_row(row), static_cast<std::size_t>(col)));
}

RowTag RegistryPageModel::row_tag_at(int row) const {
    // Without a tagger or without an Origine column, every row stays uncoloured.
    if (!tagger_ || !origin_col_) return RowTag::None;
    return tagger_(state_.cell_text(display_row(row), *origin_col_));
}

QVariant RegistryPageModel::data(const QModelIndex& index, int role) const {
    // Indexes outside the current page or past the last column yield no data, so no display row
    // beyond the display is read.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columns_) return {};
    switch (role) {
        case Qt::DisplayRole:
            return cell_text(index.row(), index.column());
        case Qt::TextAlignmentRole:
            return static_cast<int>(Qt::AlignCenter);
        case Qt::BackgroundRole:
        case Qt::ForegroundRole: {
            const RowTag tag = row_tag_at(index.row());
            if (tag == RowTag::None) return {};
            const auto& style = row_tag_style(tag);
            // Both brushes come from the same tag style, and the role alone picks the background
            // or the text colour.
            return QBrush(QColor(QString::fromLatin1(role == Qt::BackgroundRole ? style.background : style.text)));
        }
        default:
            return {};
    }
}

QVariant RegistryPageModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_) return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return headings_[section];
    if (role == Qt::TextAlignmentRole) return static_cast<int>(Qt::AlignCenter);
    return {};
}

}  // namespace corvane
