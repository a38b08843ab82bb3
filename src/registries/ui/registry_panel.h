#pragma once
// The registry table as both registry tools use it: the filter area ("Filtri e Ricerca" with
// the origin box, the debounced global search and "Resetta Tutto"; "Filtri Attivi" with the
// filter chips and the counts label), an optional row of the tool's own (the colour legend),
// and the paginated table with sortable headings, a right-click filter menu, link cells and a
// hover tip. Its differences between the tools come from a RegistryProfile.
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "registries/innovativi_model.h"
#include "registries/registry_state.h"
#include "registries/ui/registry_tooltip.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QTimer;
class QHBoxLayout;
class QVBoxLayout;

namespace corvane {

class RegistryPageModel;
class RegistryTableView;

class RegistryPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSearchDelayMs = 350;

    // `window` is the tool's window: owner of the boxes, the tip and the focus during a search.
    RegistryPanel(const RegistryProfile& profile, QWidget* window, QWidget* parent = nullptr);
    ~RegistryPanel() override;

    RegistryState& state() { return state_; }
    const RegistryState& state() const { return state_; }

    // A loader's last step: the new rows, sorted by the default column, descending. The search
    // text, origin choice and filter records stay and apply at once.
    void load(Table combined);
    // The origin box's choices (the innovative drugs set them at each load). The choice stays
    // when still offered, else it becomes "Tutti".
    void set_origin_choices(const std::vector<std::string>& choices);
    // Colours rows by their origin.
    void set_row_tagger(std::function<RowTag(std::string_view origin)> tagger);
    // A row of the tool's own between the filter area and the table.
    void add_row_above_table(QWidget* row);

    // The operations of the registry table.
    void on_search_change();
    void do_search();
    void clear_filters();
    void add_filter(FilterRecord record);
    void remove_filter(int index);
    void edit_filter(int index);
    void update_filter_ui();
    void apply_all_filters();
    void on_header_click(const QString& column);
    void perform_sort();
    void update_table();
    void on_right_click(const QPoint& pos, const QPoint& global);
    void on_left_click(const QPoint& pos);
    void on_table_motion(const QPoint& pos, const QPoint& global);
    void on_table_leave();

    // Widgets, for the tools and for tests.
    QLineEdit* search_field() const { return search_; }
    QComboBox* origin_box() const { return origin_; }
    QLabel* counts_label() const { return counts_; }
    QWidget* chips_area() const { return chips_; }
    RegistryTableView* table_view() const { return view_; }
    RegistryPageModel* page_model() const { return model_; }
    QMenu* context_menu() const { return menu_; }
    Tooltip& tooltip() { return *tooltip_; }
    bool search_pending() const;
    std::optional<std::pair<int, int>> last_cell() const { return last_cell_; }

signals:
    // After every refresh of the table (tests and benchmarks wait on it).
    void table_updated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_table();
    QString column_name_at(int col) const;

    RegistryState state_;
    QPointer<QWidget> window_;
    QLineEdit* search_;
    QComboBox* origin_;
    QLabel* counts_;
    QWidget* chips_;
    QHBoxLayout* chips_layout_;
    QVBoxLayout* table_area_;
    QVBoxLayout* extra_rows_;
    QTimer* search_job_;
    RegistryPageModel* model_;
    RegistryTableView* view_ = nullptr;
    QTableWidget* empty_table_ = nullptr;  // holds the table area until the first load
    QPointer<QMenu> menu_;
    std::unique_ptr<Tooltip> tooltip_;
    std::optional<std::pair<int, int>> last_cell_;
    bool is_resetting_ = false;
};

}  // namespace corvane
