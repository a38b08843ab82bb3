#pragma once
// The table of an EMA list browser: a Qt model that reads the rows now shown from the browser's
// state when the view asks for them, so a refresh costs what is on screen, not the whole list.
#include <QAbstractTableModel>
#include <QStringList>

#include "pharmacovigilance/ema_browser_state.h"

namespace corvane {

class EmaTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit EmaTableModel(const EmaBrowserState& state, QObject* parent = nullptr);

    // The columns of the table (the list's, or fixed ones before any load); everything is read
    // again from the state.
    void refresh(const QStringList& columns);
    void refresh() { refresh(columns_); }
    const QStringList& columns() const { return columns_; }
    QString cell_text(int row, int col) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const EmaBrowserState& state_;
    QStringList columns_;
};

}  // namespace corvane
