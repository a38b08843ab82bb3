#pragma once
// The rows of one page of a registry table, read from the state when the view asks for them:
// a refresh costs one page, however many rows are displayed.
#include <QAbstractTableModel>
#include <QStringList>
#include <functional>

#include "registries/innovativi_model.h"
#include "registries/registry_state.h"

namespace corvane {

class RegistryPageModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPageSize = 100;

    explicit RegistryPageModel(const RegistryState& state, QObject* parent = nullptr);

    // The colour tag of a row from its `Origine` text; none: rows are not coloured.
    void set_row_tagger(std::function<RowTag(std::string_view origin)> tagger) { tagger_ = std::move(tagger); }

    // Everything read again from the state; the page is kept when it still exists.
    void refresh(int page = 0);
    int page() const { return page_; }
    int page_count() const;
    void set_page(int page);

    // Row of the display (all pages) shown at a row of this page.
    std::size_t display_row(int row) const { return static_cast<std::size_t>(page_) * kPageSize + row; }
    QString cell_text(int row, int col) const;
    RowTag row_tag_at(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void page_changed();

private:
    const RegistryState& state_;
    std::function<RowTag(std::string_view)> tagger_;
    QStringList headings_;
    int columns_ = 0;
    int page_ = 0;
    std::optional<std::size_t> origin_col_;
};

}  // namespace corvane
