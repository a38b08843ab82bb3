/*
 * Wraps a QTableView over a RegistryPageModel, with page navigation buttons beneath it, and turns
 * mouse activity on the table's viewport into signals the panel handles. Headings are drawn by an
 * eliding header that keeps the sort arrow visible, and heading clicks are forwarded as
 * heading_clicked. The buttons call set_page on the model, and the model's page_changed signal
 * updates the page label and button states and scrolls the table back to the top.
 */
#include "registries/ui/registry_table_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "common/theme.h"

namespace corvane {

namespace {

// Headings too long for their column end in "…" instead of losing both ends.
class ElidingHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override {
        if (!rect.isValid()) return;
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = rect;
        opt.section = logical;
        opt.textAlignment = Qt::AlignCenter;
        QFont bold = font();
        bold.setBold(true);
        QString text = model()->headerData(logical, orientation(), Qt::DisplayRole).toString();
        // The sort arrow stays in sight.
        QString arrow;
        // The arrow is split off so that elision cuts only the heading's text; the arrow is
        // appended again after elidedText.
        if (text.endsWith(QStringLiteral("▲")) || text.endsWith(QStringLiteral("▼"))) {
            arrow = text.right(1);
            text.chop(1);
        }
        const QFontMetrics metrics(bold);
        // The width for the text is the section width minus 10 pixels and the arrow's advance: a
        // 120-pixel section with a 12-pixel arrow leaves 98 pixels before the text ends in "…".
        opt.text = metrics.elidedText(text, Qt::ElideRight, rect.width() - 10 - metrics.horizontalAdvance(arrow)) + arrow;
        style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    }
};

}  // namespace

RegistryTableView::RegistryTableView(RegistryPageModel* model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    table_ = new QTableView(this);
    table_->setModel(model_);
    // View sorting stays off: heading clicks go out as heading_clicked, and the sorting is done
    // through the panel's state.
    table_->setSortingEnabled(false);
    table_->setAlternatingRowColors(false);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    // Mouse tracking makes the viewport report moves with no button pressed, which the hover tip
    // and the link cursor depend on.
    table_->setMouseTracking(true);
    // Qt's own context menu is suppressed; right presses reach the panel through the event filter
    // as right_pressed instead.
    table_->setContextMenuPolicy(Qt::PreventContextMenu);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->setHorizontalHeader(new ElidingHeader(Qt::Horizontal, table_));
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(24);
    auto* header = table_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    const QString primary = role_color(ColorRole::Primary).name();
    table_->setStyleSheet(QStringLiteral("QTableView { gridline-color: #4e5d6c; selection-background-color: %1; selection-color: white; }"
                                         "QHeaderView::section { background: %1; color: white; font-weight: bold;"
                                         " padding: 4px; border: 0px; border-right: 1px solid #2b3e50; }")
                              .arg(primary));
    // The filter watches the viewport rather than the table, since mouse events over the cells are
    // delivered to the viewport.
    table_->viewport()->installEventFilter(this);
    connect(header, &QHeaderView::sectionClicked, this, &RegistryTableView::heading_clicked);
    layout->addWidget(table_, 1);

    auto* nav = new QHBoxLayout;
    nav->addStretch(1);
    auto button = [&](const QString& text, const QString& tip) {
        auto* b = new QPushButton(text, this);
        b->setToolTip(tip);
        b->setFixedWidth(44);
        set_button_style(b, ColorRole::Primary, true);
        // Only the disabled look is overridden, so buttons that cannot move past the first or last
        // page appear dimmed.
        b->setStyleSheet(QStringLiteral("QPushButton:disabled { border-color: #4e5d6c; color: #6c7a89; }"));
        nav->addWidget(b);
        return b;
    };
    first_ = button(QStringLiteral("⏮"), QStringLiteral("Prima pagina"));
    previous_ = button(QStringLiteral("◀"), QStringLiteral("Pagina precedente"));
    page_label_ = new QLabel(this);
    page_label_->setMinimumWidth(130);
    page_label_->setAlignment(Qt::AlignCenter);
    nav->addWidget(page_label_);
    next_ = button(QStringLiteral("▶"), QStringLiteral("Pagina successiva"));
    last_ = button(QStringLiteral("⏭"), QStringLiteral("Ultima pagina"));
    nav->addStretch(1);
    layout->addLayout(nav);

    connect(first_, &QPushButton::clicked, this, [this] { model_->set_page(0); });
    connect(previous_, &QPushButton::clicked, this, [this] { model_->set_page(model_->page() - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { model_->set_page(model_->page() + 1); });
    connect(last_, &QPushButton::clicked, this, [this] { model_->set_page(model_->page_count() - 1); });
    connect(model_, &RegistryPageModel::page_changed, this, [this] {
        update_navigation();
        table_->scrollToTop();
    });
    update_navigation();
}

void RegistryTableView::set_column_widths(const std::vector<int>& widths) {
    for (std::size_t c = 0; c < widths.size(); ++c) table_->setColumnWidth(static_cast<int>(c), widths[c]);
}

// page is zero-based, so the label shows page + 1: page 0 of 3 reads "Pagina 1 di 3". The next and
// last buttons turn off once page + 1 reaches the page count.
void RegistryTableView::update_navigation() {
    const int page = model_->page(), pages = model_->page_count();
    page_label_->setText(QStringLiteral("Pagina %1 di %2").arg(page + 1).arg(pages));
    first_->setEnabled(page > 0);
    previous_->setEnabled(page > 0);
    next_->setEnabled(page + 1 < pages);
    last_->setEnabled(page + 1 < pages);
}

bool RegistryTableView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != table_->viewport()) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            emit pointer_moved(e->position().toPoint(), e->globalPosition().toPoint());
            break;
        }
        case QEvent::Leave:
            emit pointer_left();
            break;
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::RightButton) {
                // The right press is consumed so the view does not move its own selection; the
                // panel selects the row itself.
                emit right_pressed(e->position().toPoint(), e->globalPosition().toPoint());
                return true;
            }
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::LeftButton) emit left_released(e->position().toPoint());
            // The matching right release is consumed too, while a left release is passed on to the
            // view after the signal, so normal selection still happens.
            if (e->button() == Qt::RightButton) return true;
            break;
        }
        // Context-menu events are swallowed here as well, so no default menu appears over the
        // cells.
        case QEvent::ContextMenu:
            return true;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace corvane
