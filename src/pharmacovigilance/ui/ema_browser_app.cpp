/*
 * Lays out the list browser's widgets and wires them to an EmaBrowserState that holds the loaded
 * list, its filter and its sort. Each user action (load, filter, reset, sort) changes the state
 * first; then refresh_table resets the EmaTableModel, which reads the shown rows back from the
 * state as the view asks. Subclasses supply read_list and may react in before_show and
 * on_cell_clicked. The table viewport and the tip-enabled sort buttons route their events through
 * eventFilter, which drives two ToolTip objects: one for cell text, one for button labels.
 */
#include "pharmacovigilance/ui/ema_browser_app.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include "common/desktop.h"
#include "common/dialogs.h"
#include "common/theme.h"
#include "pharmacovigilance/ui/delayed_search.h"
#include "pharmacovigilance/ui/ema_table_model.h"

namespace corvane {

namespace {

// The font family is fixed; bold maps to QFont::Bold, otherwise QFont::Normal, and italic is set
// separately.
QFont segoe(int points, bool bold = false, bool italic = false) {
    QFont f(QStringLiteral("Segoe UI"), points, bold ? QFont::Bold : QFont::Normal);
    f.setItalic(italic);
    return f;
}

// Width of `chars` average characters of the widget's font, plus room for its frame.
int chars_wide(const QWidget* w, int chars) { return QFontMetrics(w->font()).averageCharWidth() * chars + 16; }

// Dynamic property holding a sort button's full label; its presence is what makes eventFilter
// treat the watched object as a tip-enabled button.
constexpr const char* kLabelProperty = "emaLabel";

}  // namespace

// open_url reports failure as a non-empty message; an empty string means the page opened and
// nothing is shown.
void open_web_page(QWidget* parent, const QString& url) {
    const QString error = desktop().open_url(url);
    if (!error.isEmpty()) dialogs().error(parent, QStringLiteral("Errore"), QStringLiteral("Impossibile aprire il browser: %1").arg(error));
}

// model_ keeps a reference to state_, so every model refresh shows whatever the state holds at
// that moment.
EmaBrowserApp::EmaBrowserApp(QWidget* window, EmaBrowserLook look, EmaBrowserRules rules)
    : ToolApp(window), look_(std::move(look)), state_(rules), cell_tip_(std::make_unique<ToolTip>(window)),
      button_tip_(std::make_unique<ToolTip>(window)) {
    window->setWindowTitle(look_.window_title);
    window->resize(look_.size);
    model_ = new EmaTableModel(state_, this);
    // filter_data runs when the timer fires; on_search_change also calls it directly when
    // filter_delay_ms is 0.
    search_job_ = new DelayedSearch(this, [this] { filter_data(); });

    auto* root = new QVBoxLayout(window);
    root->setContentsMargins(20, 15, 20, 10);
    root->setSpacing(8);
    // Left empty here; subclasses add rows above the heading through top_area().
    top_area_ = new QVBoxLayout;
    root->addLayout(top_area_);

    auto* heading = new QLabel(look_.heading, window);
    heading->setFont(segoe(look_.heading_points, true));
    set_role(heading, ColorRole::Primary);
    root->addWidget(heading);

    // The control row.
    auto* controls = new QHBoxLayout;
    controls->setSpacing(8);
    load_button_ = new QPushButton(look_.load_text, window);
    set_button_style(load_button_, ColorRole::Success, false);
    // chars_wide gives averageCharWidth * 15 + 16: with an average width of 7 px that is 121 px.
    load_button_->setMinimumWidth(chars_wide(load_button_, 15));
    controls->addWidget(load_button_);
    controls->addSpacing(12);
    // Each call appends a label and a line edit 20 average characters wide (plus 16 px) to the
    // control row and returns the edit.
    auto filter_field = [&](const QString& label) {
        controls->addWidget(new QLabel(label, window));
        auto* entry = new QLineEdit(window);
        entry->setFixedWidth(chars_wide(entry, 20));
        controls->addWidget(entry);
        return entry;
    };
    search_var1_ = filter_field(QStringLiteral("🔍 FILTRA 1:"));
    auto* or_label = new QLabel(QStringLiteral("OR"), window);
    or_label->setFont(segoe(9, true));
    set_role(or_label, ColorRole::Secondary);
    controls->addWidget(or_label);
    search_var2_ = filter_field(QStringLiteral("🔍 FILTRA 2:"));
    auto* reset = new QPushButton(QStringLiteral("🔄 RESET"), window);
    set_button_style(reset, ColorRole::Secondary, false);
    reset->setMinimumWidth(chars_wide(reset, 10));
    controls->addWidget(reset);
    controls->addStretch(1);
    web_button_ = new QPushButton(look_.web_text, window);
    web_button_->setProperty("link", true);
    web_button_->setCursor(Qt::PointingHandCursor);
    controls->addWidget(web_button_);
    root->addLayout(controls);

    // The sort buttons stand in for the table's headings, right above it. The area keeps its
    // room while the table is hidden.
    auto* table_area = new QWidget(window);
    auto* table_layout = new QVBoxLayout(table_area);
    table_layout->setContentsMargins(0, 0, 0, 0);
    table_layout->setSpacing(2);
    sort_row_ = new QHBoxLayout;
    sort_row_->setSpacing(0);
    table_layout->addLayout(sort_row_);

    table_ = new QTableView(table_area);
    table_->setModel(model_);
    table_->setFont(segoe(10));
    // The header is hidden because the sort buttons stand in for it; Stretch shares the width
    // evenly among the columns, so each lines up with its button.
    table_->horizontalHeader()->hide();
    table_->horizontalHeader()->setDefaultSectionSize(120);
    if (look_.min_column_width > 0) table_->horizontalHeader()->setMinimumSectionSize(look_.min_column_width);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A minimum of 10 lets a row_height smaller than Qt's default minimum take effect.
    table_->verticalHeader()->setMinimumSectionSize(10);
    table_->verticalHeader()->setDefaultSectionSize(look_.row_height);
    // Always on, so the scroll bar's width is constant; build_sort_buttons reserves exactly that
    // width at the right of the sort row to keep buttons over their columns.
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setWordWrap(false);
    table_->setTextElideMode(Qt::ElideRight);
    // Mouse tracking makes the viewport report MouseMove without a pressed button, which the cell
    // tip in on_mouse_move depends on.
    table_->setMouseTracking(true);
    // Both %1 placeholders take the Info role color, for the border and the selected row.
    table_->setStyleSheet(QStringLiteral(
        "QTableView { gridline-color: #4e5d6c; border: 1px solid %1; selection-background-color: %1; selection-color: #000000; }")
                              .arg(role_color(ColorRole::Info).name()));
    // Viewport events carry positions in viewport coordinates, the ones indexAt expects in
    // on_mouse_move.
    table_->viewport()->installEventFilter(this);
    table_layout->addWidget(table_, 1);
    root->addWidget(table_area, 1);

    auto* detail_frame = new QGroupBox(look_.detail_title, window);
    auto* detail_layout = new QVBoxLayout(detail_frame);
    detail_ = new QPlainTextEdit(detail_frame);
    detail_->setReadOnly(true);
    detail_->setFont(segoe(look_.detail_points));
    // Fits detail_lines lines plus 12 px of frame: with a line spacing of 20 px and 6 lines, 132
    // px.
    detail_->setFixedHeight(QFontMetrics(detail_->font()).lineSpacing() * look_.detail_lines + 12);
    detail_layout->addWidget(detail_);
    detail_frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    root->addWidget(detail_frame);

    // Before any load this shows the state's initial status text.
    status_ = new QLabel(QString::fromStdString(state_.status()), window);
    status_->setFont(segoe(9, false, true));
    set_role(status_, ColorRole::Secondary);
    root->addWidget(status_);

    // The lambdas capture this; using this as the connection context drops them when the app
    // object goes away.
    connect(load_button_, &QPushButton::clicked, this, [this] { load_file(); });
    connect(reset, &QPushButton::clicked, this, [this] { reset_filter(); });
    connect(web_button_, &QPushButton::clicked, this, [this] { open_ema_site(); });
    connect(search_var1_, &QLineEdit::textChanged, this, [this] { on_search_change(); });
    connect(search_var2_, &QLineEdit::textChanged, this, [this] { on_search_change(); });
    connect(table_, &QTableView::clicked, this, [this](const QModelIndex& i) { on_click(i); });
    connect(table_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { on_double_click(i); });
}

EmaBrowserApp::~EmaBrowserApp() = default;

void EmaBrowserApp::load_file() {
    const auto path = dialogs().open_file(window(), look_.load_dialog_title, look_.load_filter);
    if (path) load_path(*path);
}

void EmaBrowserApp::load_path(const QString& path) {
    EmaList list;
    try {
        // The list is read into a local first, so a throwing read_list returns before the state,
        // model or columns change and the previous table stays.
        list = read_list(path.toStdString());
    } catch (const std::exception& e) {
        dialogs().error(window(), look_.load_error_title, QString::fromUtf8(e.what()));
        return;
    }
    QStringList columns;
    for (const auto& name : list.table.column_names()) columns << QString::fromStdString(name);
    // before_show runs while the old list is still loaded, with the new column names.
    before_show(columns);
    state_.load(std::move(list));
    // Old indexes no longer match the new rows; clearing last_cell_ makes the next move over the
    // same cell position show its new tip.
    last_cell_ = {};
    cell_tip_->hide_tip();
    model_->refresh(columns);
    status_->setText(QString::fromStdString(state_.status()));
    // Brings the window forward again after the file dialog closes.
    window()->raise();
    window()->activateWindow();
    window()->setFocus(Qt::OtherFocusReason);
}

void EmaBrowserApp::build_sort_buttons(const QStringList& labels, bool tips) {
    // Old buttons leave the layout and are deleted through deleteLater, so deletion waits for the
    // event loop.
    for (auto* b : sort_buttons_) {
        sort_row_->removeWidget(b);
        b->deleteLater();
    }
    sort_buttons_.clear();
    // The button under the pointer may disappear without a Leave event, which would leave its tip
    // open.
    button_tip_->hide_tip();
    for (int c = 0; c < labels.size(); ++c) {
        auto* b = new QPushButton(labels[c], window());
        set_button_style(b, ColorRole::Info, true);
        b->setMinimumWidth(10);
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        if (tips) {
            b->setProperty(kLabelProperty, labels[c]);
            b->installEventFilter(this);
        }
        // c is captured by value, so each button sorts its own column index.
        connect(b, &QPushButton::clicked, this, [this, c] { sort_column(c); });
        sort_row_->addWidget(b, 1);
        sort_buttons_.push_back(b);
    }
    // The table's scroll bar sits beside the last column: the buttons leave it its room.
    sort_row_->setContentsMargins(0, 0, table_->verticalScrollBar()->sizeHint().width(), 0);
}

void EmaBrowserApp::refresh_table() {
    // A refresh invalidates the hovered index, so the cell tip is dropped with it.
    last_cell_ = {};
    cell_tip_->hide_tip();
    model_->refresh();
    table_->scrollToTop();
    status_->setText(QString::fromStdString(state_.status()));
}

void EmaBrowserApp::on_search_change() {
    // With a delay, each edit restarts the timer: edits at 0, 100 and 200 ms with a 300 ms delay
    // filter once, at 500 ms.
    if (look_.filter_delay_ms > 0) search_job_->schedule(look_.filter_delay_ms);
    else filter_data();
}

void EmaBrowserApp::filter_data() {
    // Cancelling first stops a pending timer from filtering a second time after a direct call,
    // such as a double click or a zero delay.
    search_job_->cancel();
    // Before any load the typed text stays in the fields but nothing is filtered.
    if (!state_.loaded()) return;
    state_.filter_data(search_var1_->text().toStdString(), search_var2_->text().toStdString());
    refresh_table();
}

void EmaBrowserApp::reset_filter() {
    // The blockers stop clear() from emitting textChanged, which would otherwise schedule or run a
    // filter on the empty fields.
    const QSignalBlocker b1(search_var1_), b2(search_var2_);
    search_var1_->clear();
    search_var2_->clear();
    // Drops a timer started by typing before the reset.
    search_job_->cancel();
    if (!state_.loaded()) return;
    state_.reset_filter();
    refresh_table();
}

void EmaBrowserApp::sort_column(int col) {
    // A negative column is rejected before the cast to size_t, where -1 would become a huge index.
    if (!state_.loaded() || col < 0) return;
    state_.sort_column(static_cast<std::size_t>(col));
    refresh_table();
}

void EmaBrowserApp::on_click(const QModelIndex& index) {
    if (!index.isValid()) return;
    // cell_text yields an empty string for any out-of-range cell.
    const QString text = model_->cell_text(index.row(), index.column());
    detail_->setPlainText(text);
    on_cell_clicked(index.column(), text);
}

void EmaBrowserApp::on_double_click(const QModelIndex& index) {
    if (!index.isValid()) return;
    const QString text = model_->cell_text(index.row(), index.column());
    // A double click on a blank cell leaves filter 1 and the table untouched.
    if (text.isEmpty()) return;
    {
        // Blocking textChanged keeps the edit from scheduling a delayed filter that would repeat
        // the immediate one below.
        const QSignalBlocker block(search_var1_);
        search_var1_->setText(text);
    }
    filter_data();  // at once, also where typing waits
}

void EmaBrowserApp::on_mouse_move(const QPoint& pos, const QPoint& global) {
    const QModelIndex index = table_->indexAt(pos);
    // Moves within one cell do nothing, so the tip neither flickers nor follows the pointer; over
    // empty space the invalid index equals a cleared last_cell_ and is also skipped.
    if (index == last_cell_) return;
    cell_tip_->hide_tip();
    last_cell_ = index;
    if (!index.isValid()) return;
    const QString text = model_->cell_text(index.row(), index.column());
    // needs_tip decides from the text alone; the tip appears at the pointer's screen position.
    if (needs_tip(text.toStdString())) cell_tip_->show_tip(text, global.x(), global.y());
}

void EmaBrowserApp::on_mouse_leave() {
    cell_tip_->hide_tip();
    last_cell_ = {};
}

void EmaBrowserApp::open_ema_site() { open_web_page(window(), look_.web_url); }

bool EmaBrowserApp::eventFilter(QObject* watched, QEvent* event) {
    // Pointer events over table cells feed the cell tip; all other watched objects are checked for
    // the label property below.
    if (watched == table_->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            auto* e = static_cast<QMouseEvent*>(event);
            on_mouse_move(e->position().toPoint(), e->globalPosition().toPoint());
        } else if (event->type() == QEvent::Leave) {
            on_mouse_leave();
        }
        // Events are passed on to ToolApp, so the table still receives them; nothing is swallowed
        // here.
        return ToolApp::eventFilter(watched, event);
    }
    // Only buttons built with tips carry the property, so other watched objects fall through
    // without showing anything.
    const QVariant label = watched->property(kLabelProperty);
    if (label.isValid()) {
        if (event->type() == QEvent::Enter) {
            // Enter events carry the screen position used to place the button tip.
            const QPoint at = static_cast<QEnterEvent*>(event)->globalPosition().toPoint();
            button_tip_->show_tip(label.toString(), at.x(), at.y());
        } else if (event->type() == QEvent::Leave) {
            button_tip_->hide_tip();
        }
    }
    return ToolApp::eventFilter(watched, event);
}

}  // namespace corvane
