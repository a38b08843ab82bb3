/*
 * Exposes the browser state's shown rows to a view without copying them: rowCount and data query
 * the referenced EmaBrowserState on each call, and refresh only swaps the column list inside a
 * model reset, so views read everything again.
 */
#include "pharmacovigilance/ui/ema_table_model.h"

namespace corvane {

EmaTableModel::EmaTableModel(const EmaBrowserState& state, QObject* parent) : QAbstractTableModel(parent), state_(state) {}

void EmaTableModel::refresh(const QStringList& columns) {
    beginResetModel();
    columns_ = columns;
    endResetModel();
}

int EmaTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !state_.loaded()) return 0;
    return static_cast<int>(state_.shown_count());
}

int EmaTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(columns_.size()); }

QString EmaTableModel::cell_text(int row, int col) const {
    // Checking the loaded table's column count too means a column list longer than the list yields
    // empty text instead of reading past its columns.
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount() ||
        static_cast<std::size_t>(col) >= state_.list().table.column_count())
        return {};
    return QString::fromStdString(state_.cell_text(static_cast<std::size_t>(row), static_cast<std::size_t>(col)));
}

QVariant EmaTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return cell_text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole) return static_cast<int>(Qt::AlignCenter);
    return {};
}

}  // namespace corvane
