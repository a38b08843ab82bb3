/*
 * Builds and drives the registry panel. The constructor lays out the search group, the chip row, a
 * slot for the tool's own rows and a table area holding an empty placeholder, and routes search
 * typing through a single-shot timer. Changes to the search text, the origin or the filter records
 * all end in apply_all_filters, which copies the search text into the RegistryState, filters,
 * redraws the chips and sorts. The sort ends in update_table, which at the first loaded refresh
 * swaps the placeholder for a RegistryTableView and resets the page model to page 0. Mouse signals
 * from the view drive the filter menu, link opening and the hover tip.
 */
#include "registries/ui/registry_panel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "common/dialogs.h"
#include "common/theme.h"
#include "data/value_text.h"
#include "registries/ui/link_label.h"
#include "registries/ui/registry_page_model.h"
#include "registries/ui/registry_table_view.h"

namespace corvane {

namespace {

// Dynamic property on each chip label holding its filter index, so the event filter can tell chip
// labels from other objects and knows which filter to edit.
const char* const kChipIndex = "chipIndex";

// Texts from the table go into menus as they are: "&" is no shortcut marker there.
QString menu_text(QString s) { return s.replace(QLatin1Char('&'), QStringLiteral("&&")); }

QFont helvetica(int size, bool bold = false, bool italic = false) {
    QFont f(QStringLiteral("Helvetica"), size, bold ? QFont::Bold : QFont::Normal);
    f.setItalic(italic);
    return f;
}

// Only web addresses open from a cell: a text that merely starts with "http" is no address.
bool web_address(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}

}  // namespace

RegistryPanel::RegistryPanel(const RegistryProfile& profile, QWidget* window, QWidget* parent)
    : QWidget(parent), state_(profile), window_(window), tooltip_(std::make_unique<Tooltip>(window)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    auto* search_box = new QGroupBox(QStringLiteral("Filtri e Ricerca"), this);
    auto* search_row = new QHBoxLayout(search_box);
    search_row->setContentsMargins(10, 14, 10, 8);
    search_row->addWidget(new QLabel(QStringLiteral("Origine:"), search_box));
    origin_ = new QComboBox(search_box);
    origin_->setEditable(false);
    const int char_width = origin_->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Sized from the advance of the digit "0" times the profile's character count, plus a fixed 36
    // pixels beyond the text.
    origin_->setFixedWidth(char_width * profile.origin_box_chars + 36);
    // With fixed origins the choices are added once here; otherwise they arrive later through
    // set_origin_choices.
    if (profile.fixed_origins)
        for (const auto& o : fixed_origin_choices()) origin_->addItem(QString::fromStdString(o));
    search_row->addWidget(origin_);
    search_row->addSpacing(10);
    search_row->addWidget(new QLabel(QStringLiteral("Filtro Globale:"), search_box));
    search_ = new QLineEdit(search_box);
    search_row->addWidget(search_, 1);
    auto* reset = new QPushButton(QStringLiteral("Resetta Tutto"), search_box);
    set_button_style(reset, ColorRole::Secondary, false);
    search_row->addWidget(reset);
    layout->addWidget(search_box);

    auto* chips_box = new QGroupBox(QStringLiteral("Filtri Attivi"), this);
    auto* chips_row = new QHBoxLayout(chips_box);
    chips_row->setContentsMargins(10, 14, 10, 8);
    chips_ = new QWidget(chips_box);
    chips_layout_ = new QHBoxLayout(chips_);
    chips_layout_->setContentsMargins(0, 0, 0, 0);
    chips_layout_->setSpacing(6);
    chips_row->addWidget(chips_, 0);
    chips_row->addStretch(1);
    counts_ = new QLabel(QString::fromStdString(profile.counts_start), chips_box);
    counts_->setTextFormat(Qt::PlainText);
    counts_->setFont(helvetica(11, true));
    set_role(counts_, ColorRole::Primary);
    chips_row->addWidget(counts_);
    layout->addWidget(chips_box);

    extra_rows_ = new QVBoxLayout;
    extra_rows_->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(extra_rows_);

    table_area_ = new QVBoxLayout;
    table_area_->setContentsMargins(0, 0, 0, 0);
    // Until the first load an empty table holds the area's place: the frames above keep their
    // natural height and the window reads as a table waiting for its rows.
    empty_table_ = new QTableWidget(0, 0, this);
    empty_table_->setObjectName(QStringLiteral("emptyTable"));
    empty_table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    empty_table_->setSelectionMode(QAbstractItemView::NoSelection);
    empty_table_->verticalHeader()->setVisible(false);
    table_area_->addWidget(empty_table_);
    layout->addLayout(table_area_, 1);
    // The Maximum vertical policy keeps both filter groups at their natural height, so the table
    // area, added with stretch 1, takes all the spare space.
    for (auto* box : {search_box, chips_box}) box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    model_ = new RegistryPageModel(state_, this);
    search_job_ = new QTimer(this);
    search_job_->setSingleShot(true);
    // Each keystroke restarts this single-shot timer, so the search runs only after typing has
    // paused for kSearchDelayMs.
    search_job_->setInterval(kSearchDelayMs);

    connect(search_job_, &QTimer::timeout, this, &RegistryPanel::do_search);
    connect(search_, &QLineEdit::textChanged, this, [this] { on_search_change(); });
    connect(origin_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        // Changes made while clear_filters resets the box are ignored, as is empty text, when the
        // box has no current item. set_origin_choices blocks the signals instead.
        if (is_resetting_ || text.isEmpty()) return;
        state_.origin = text.toStdString();
        apply_all_filters();
    });
    connect(reset, &QPushButton::clicked, this, &RegistryPanel::clear_filters);
    update_filter_ui();
}

RegistryPanel::~RegistryPanel() = default;

// Filtering and sorting run at once with the search text, origin and filters already set. Before
// the first load apply_all_filters returns early, so the load is what makes those settings take
// effect.
void RegistryPanel::load(Table combined) {
    state_.load(std::move(combined));
    apply_all_filters();
}

void RegistryPanel::set_origin_choices(const std::vector<std::string>& choices) {
    {
        // Signals are blocked so that refilling the box does not fire the origin handler, and a
        // filtering pass, for every item added.
        const QSignalBlocker block(origin_);
        origin_->clear();
        for (const auto& c : choices) origin_->addItem(QString::fromStdString(c));
        const int keep = origin_->findText(QString::fromStdString(state_.origin));
        // Keeps the previous origin when it is still offered, else picks kAllOrigins. If neither
        // is present, findText gives -1 and the box shows no item.
        origin_->setCurrentIndex(keep >= 0 ? keep : origin_->findText(QString::fromLatin1(kAllOrigins)));
    }
    // Brings the state in line with the box: when the old origin was dropped, the state falls back
    // to kAllOrigins.
    if (origin_->currentText().toStdString() != state_.origin) state_.origin = kAllOrigins;
}

void RegistryPanel::set_row_tagger(std::function<RowTag(std::string_view origin)> tagger) {
    model_->set_row_tagger(std::move(tagger));
}

void RegistryPanel::add_row_above_table(QWidget* row) { extra_rows_->addWidget(row); }

// True while a search is still waiting for the typing pause to end.
bool RegistryPanel::search_pending() const { return search_job_->isActive(); }

void RegistryPanel::on_search_change() {
    if (is_resetting_) return;
    search_job_->start();  // a newer change cancels the older timer
}

void RegistryPanel::do_search() {
    search_job_->stop();
    // The refresh must not disturb typing: the widget with the focus keeps it, and its cursor.
    QPointer<QWidget> focused = QApplication::focusWidget();
    QPointer<QLineEdit> field = qobject_cast<QLineEdit*>(focused.data());
    const int cursor = field ? field->cursorPosition() : -1;
    apply_all_filters();
    // Focus is restored only when the refresh actually took it away.
    if (focused && !focused->hasFocus()) focused->setFocus(Qt::OtherFocusReason);
    if (field && cursor >= 0) field->setCursorPosition(cursor);
}

void RegistryPanel::clear_filters() {
    // The flag silences the textChanged and origin handlers while the controls are cleared. The
    // catch block clears it again, so a throw cannot leave every later filtering blocked.
    is_resetting_ = true;
    try {
        search_job_->stop();
        search_->clear();
        const int all = origin_->findText(QString::fromLatin1(kAllOrigins));
        if (all >= 0) origin_->setCurrentIndex(all);
        state_.reset_controls();
    } catch (...) {
        is_resetting_ = false;
        throw;
    }
    is_resetting_ = false;
    // A single filtering pass after every control is reset, instead of one pass per control.
    apply_all_filters();
}

void RegistryPanel::add_filter(FilterRecord record) {
    // When the state does not accept the record nothing has changed, so the refilter is skipped.
    if (!state_.add_filter(std::move(record))) return;
    apply_all_filters();
}

void RegistryPanel::remove_filter(int index) {
    // Negative indexes are rejected here because the cast to size_t would turn them into huge
    // values.
    if (index < 0 || !state_.remove_filter(static_cast<std::size_t>(index))) return;
    apply_all_filters();
}

void RegistryPanel::edit_filter(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= state_.filters().size()) return;
    // The dialog starts from the current value, and a cancelled dialog returns nothing and leaves
    // the filter as it was.
    const auto answer = dialogs().ask_text(window_, QStringLiteral("Modifica Filtro"),
                                           QString::fromStdString(state_.profile().edit_prompt),
                                           QString::fromStdString(state_.filters()[index].value));
    if (!answer) return;
    const std::string value = trim(answer->toStdString());
    // A chip edited down to blank text removes its filter.
    if (value.empty()) {
        remove_filter(index);
        return;
    }
    if (state_.set_filter_value(static_cast<std::size_t>(index), value)) apply_all_filters();
}

void RegistryPanel::update_filter_ui() {
    // The old chips go later: one of them may be running the click that got us here.
    for (QObject* child : chips_->children())
        if (auto* w = qobject_cast<QWidget*>(child)) {
            // Each old chip is taken out of the layout and hidden at once so the new chips lay out
            // cleanly, while deleteLater frees it only after the current event has returned.
            chips_layout_->removeWidget(w);
            w->hide();
            w->deleteLater();
        }
    // With no filters, a single italic label with the profile's text stands in for the chips.
    if (state_.filters().empty()) {
        auto* empty = new QLabel(QString::fromStdString(state_.profile().no_filter_text), chips_);
        empty->setFont(helvetica(9, false, true));
        set_role(empty, ColorRole::Secondary);
        chips_layout_->addWidget(empty);
        empty->show();
        return;
    }
    const QString info = role_color(ColorRole::Info).name();
    for (std::size_t i = 0; i < state_.filters().size(); ++i) {
        auto* chip = new QFrame(chips_);
        chip->setObjectName(QStringLiteral("filterChip"));
        chip->setStyleSheet(QStringLiteral("QFrame#filterChip { background: %1; border-radius: 3px; }").arg(info));
        auto* row = new QHBoxLayout(chip);
        row->setContentsMargins(6, 2, 2, 2);
        row->setSpacing(2);
        auto* text = new QLabel(chip);
        text->setTextFormat(Qt::PlainText);
        text->setText(QString::fromStdString(chip_text(state_.filters()[i])));
        text->setFont(helvetica(9));
        text->setStyleSheet(QStringLiteral("QLabel { background: %1; color: #2b3e50; }").arg(info));
        text->setCursor(Qt::PointingHandCursor);
        // The index is fixed when the chip is built and matches the filter list as of this
        // rebuild.
        text->setProperty(kChipIndex, static_cast<int>(i));
        text->installEventFilter(this);
        auto* close = new QPushButton(QStringLiteral("✕"), chip);
        close->setFlat(true);
        close->setCursor(Qt::PointingHandCursor);
        close->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: #2b3e50;"
                                            " padding: 0px 4px; } QPushButton:hover { color: white; }"));
        const int index = static_cast<int>(i);
        // The index is captured by value, so the close button removes the filter at the chip's
        // position when the chip was built.
        connect(close, &QPushButton::clicked, this, [this, index] { remove_filter(index); });
        row->addWidget(text);
        row->addWidget(close);
        chips_layout_->addWidget(chip);
        chip->show();
    }
}

bool RegistryPanel::eventFilter(QObject* watched, QEvent* event) {
    // Only labels tagged with kChipIndex react. The release opens the edit dialog and is consumed,
    // so the label does nothing else with it.
    if (event->type() == QEvent::MouseButtonRelease && watched->property(kChipIndex).isValid()) {
        edit_filter(watched->property(kChipIndex).toInt());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void RegistryPanel::apply_all_filters() {
    // Nothing filters before a load or while clear_filters is still resetting the controls.
    if (is_resetting_ || !state_.loaded()) return;
    state_.search_text = search_->text().toStdString();
    state_.apply_filters();
    update_filter_ui();
    // Sorting after each filtering keeps the chosen order on the new rows, and perform_sort then
    // refreshes the table.
    perform_sort();
}

void RegistryPanel::on_header_click(const QString& column) {
    // The table is refreshed only when the state reports that the click changed the sort.
    if (state_.header_click(column.toStdString())) update_table();
}

void RegistryPanel::perform_sort() {
    state_.perform_sort();
    update_table();
}

void RegistryPanel::build_table() {
    // The placeholder is deleted at the first build, and the pointer is nulled so the area holds
    // only the real view from then on.
    if (empty_table_) {
        table_area_->removeWidget(empty_table_);
        delete empty_table_;
        empty_table_ = nullptr;
    }
    view_ = new RegistryTableView(model_, this);
    table_area_->addWidget(view_);
    connect(view_, &RegistryTableView::heading_clicked, this, [this](int col) {
        const auto names = state_.column_names();
        if (col >= 0 && static_cast<std::size_t>(col) < names.size()) on_header_click(QString::fromStdString(names[col]));
    });
    connect(view_, &RegistryTableView::right_pressed, this, &RegistryPanel::on_right_click);
    connect(view_, &RegistryTableView::left_released, this, &RegistryPanel::on_left_click);
    connect(view_, &RegistryTableView::pointer_moved, this, &RegistryPanel::on_table_motion);
    connect(view_, &RegistryTableView::pointer_left, this, &RegistryPanel::on_table_leave);
    // A page change makes the hovered cell meaningless, so the tip is hidden and the next motion
    // event shows a fresh one.
    connect(model_, &RegistryPageModel::page_changed, this, [this] {
        last_cell_.reset();
        tooltip_->hide_tip();
    });
}

void RegistryPanel::update_table() {
    // The counts are written even before any load, so the label always matches the state.
    counts_->setText(QString::fromStdString(state_.counts_text()));
    if (!state_.loaded()) return;
    if (!view_) build_table();
    // Every refresh returns to the first page.
    model_->refresh(0);
    std::vector<int> widths;
    // Widths come from the profile by column name and are applied again after each refresh.
    for (const auto& name : state_.column_names()) widths.push_back(column_width(state_.profile(), name));
    view_->set_column_widths(widths);
    last_cell_.reset();
    tooltip_->hide_tip();
    emit table_updated();
}

QString RegistryPanel::column_name_at(int col) const {
    const auto names = state_.column_names();
    if (col >= 0 && static_cast<std::size_t>(col) < names.size()) return QString::fromStdString(names[col]);
    // Fallback name for a column outside the state's names, numbered from one: column 2 gives
    // "Col3".
    return QStringLiteral("Col%1").arg(col + 1);
}

void RegistryPanel::on_right_click(const QPoint& pos, const QPoint& global) {
    if (!view_) return;
    const QModelIndex index = view_->table()->indexAt(pos);
    if (!index.isValid()) return;
    // The row under the pointer is selected, so it shows which row the menu's value came from.
    view_->table()->selectRow(index.row());
    const QString column = column_name_at(index.column());
    const QString value = model_->cell_text(index.row(), index.column());
    // Empty cells offer no filter, so no menu opens for them.
    if (value.isEmpty()) return;
    // Only one menu is open at a time. menu_ is a QPointer, so it becomes null once a closed menu
    // deletes itself.
    if (menu_) menu_->close();
    auto* menu = new QMenu(view_);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setTearOffEnabled(false);
    // Column and value are copied into the action lambdas as std::string, so they do not depend on
    // the model or the page when an action fires.
    const std::string col = column.toStdString(), val = value.toStdString();
    QAction* exact = menu->addAction(
        menu_text(QStringLiteral("Filtra la colonna '%1' per valor esatto: '%2'").arg(column, value)));
    connect(exact, &QAction::triggered, this, [this, col, val] { add_filter({FilterRecord::Type::Exact, val, col}); });
    QAction* text = menu->addAction(menu_text(QStringLiteral("Filtra la colonna '%1' per testo: '%2'").arg(column, value)));
    connect(text, &QAction::triggered, this, [this, col, val] { add_filter({FilterRecord::Type::Text, val, col}); });
    menu_ = menu;
    menu->popup(global);
}

void RegistryPanel::on_left_click(const QPoint& pos) {
    if (!view_) return;
    const QModelIndex index = view_->table()->indexAt(pos);
    if (!index.isValid()) return;
    if (!is_link_column(state_.profile(), column_name_at(index.column()).toStdString())) return;
    const QString text = model_->cell_text(index.row(), index.column());
    // The cheap prefix check skips the URL parse for most cells. web_address then also requires an
    // http or https scheme and a host.
    if (!text.startsWith(QLatin1String("http")) || !web_address(text)) return;
    open_registry_link(window_, text);
}

void RegistryPanel::on_table_motion(const QPoint& pos, const QPoint& global) {
    if (!view_) return;
    QWidget* viewport = view_->table()->viewport();
    const QModelIndex index = view_->table()->indexAt(pos);
    // Moving over space with no cell is treated like leaving the table: the cursor resets and the
    // tip hides.
    if (!index.isValid()) {
        on_table_leave();
        return;
    }
    const bool link = is_link_column(state_.profile(), column_name_at(index.column()).toStdString());
    // The cursor is updated on every move, while the tip below changes only when the pointer
    // enters another cell.
    viewport->setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
    const std::pair<int, int> cell{index.row(), index.column()};
    // Moving within the same cell leaves the tip in place instead of showing it again.
    if (last_cell_ == cell) return;
    last_cell_ = cell;
    tooltip_->hide_tip();
    const QString text = model_->cell_text(index.row(), index.column());
    if (!text.isEmpty()) tooltip_->show_tip(text, global);
}

void RegistryPanel::on_table_leave() {
    if (view_) view_->table()->viewport()->setCursor(Qt::ArrowCursor);
    last_cell_.reset();
    tooltip_->hide_tip();
}

}  // namespace corvane
