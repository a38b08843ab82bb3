/*
 * Shows a reaction list as a sortable, searchable four-column table beside a scroll area that
 * holds a rendered PDF page. show_list stores the list and the PDF path, empties the page cache
 * and highlight, and calls refill. refill rebuilds the rows from find_reactions, and each row's
 * SOC cell carries the index of its reaction in list_. Choosing a row runs show_row, which maps
 * the row back through reaction_at, gets the page from the pages_ cache (rendering it on a miss),
 * draws the term's box and scrolls to it.
 */
#include "smpc_reader/ui/reactions_tab.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <exception>

#include "common/dialogs.h"
#include "smpc_reader/pdf_page_image.h"
#include "smpc_reader/reaction_export.h"
#include "smpc_reader/reaction_search.h"
#include "smpc_reader/ui/reader_style.h"

namespace corvane::smpc::ui {

namespace {

constexpr double kPageScale = 1.5;  // pixels per point of the page picture
// Kept apart from Qt::UserRole, which SortItem uses for its sort key, so the reaction index and
// the numeric key never overwrite each other.
constexpr int kReactionRole = Qt::UserRole + 1;

// Sorts by a number when it has one (frequency class, page), else by the text without regard
// to case or accents.
class SortItem : public QTableWidgetItem {
public:
    SortItem(const QString& text, std::optional<double> key = std::nullopt) : QTableWidgetItem(text) {
        if (key) setData(Qt::UserRole, *key);
    }
    // Compares numerically only when both cells have a key. For example, pages 9 and 10 sort as 9
    // < 10, whereas as text "10" would come first. Otherwise both texts are folded and compared by
    // locale.
    bool operator<(const QTableWidgetItem& other) const override {
        const QVariant a = data(Qt::UserRole), b = other.data(Qt::UserRole);
        if (a.isValid() && b.isValid()) return a.toDouble() < b.toDouble();
        return QString::localeAwareCompare(fold_text(text()), fold_text(other.text())) < 0;
    }
};

}  // namespace

// The list side gets stretch 3 and the page side stretch 2. The closing clear() puts the widgets
// into the same state as an empty document.
ReactionsTab::ReactionsTab(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(10);

    auto* left = new QVBoxLayout;
    auto* row = new QHBoxLayout;
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("reactionSearch"));
    search_->setPlaceholderText(QStringLiteral("Cerca una reazione o una SOC..."));
    search_->setClearButtonEnabled(true);
    export_ = new QPushButton(QStringLiteral("Esporta xlsx"), this);
    export_->setProperty("readerButton", true);
    export_->setCursor(Qt::PointingHandCursor);
    row->addWidget(search_, 1);
    row->addWidget(export_);
    left->addLayout(row);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("reactionSummary"));
    summary_->setWordWrap(true);
    summary_->setStyleSheet(QStringLiteral("color: #5dade2; font-weight: bold;"));
    left->addWidget(summary_);
    confidence_ = new QLabel(this);
    confidence_->setObjectName(QStringLiteral("reactionConfidence"));
    confidence_->setStyleSheet(QStringLiteral("color: gray; font-size: 11px;"));
    left->addWidget(confidence_);

    table_ = new QTableWidget(0, 4, this);
    table_->setObjectName(QStringLiteral("reactionList"));
    table_->setHorizontalHeaderLabels({QStringLiteral("SOC"), QStringLiteral("Frequenza"), QStringLiteral("Reazione"),
                                       QStringLiteral("Pagina")});
    table_->verticalHeader()->setVisible(false);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSortingEnabled(true);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->horizontalHeader()->setStretchLastSection(false);
    table_->setColumnWidth(0, 250);
    table_->setColumnWidth(1, 110);
    table_->setColumnWidth(2, 260);
    table_->setColumnWidth(3, 60);
    left->addWidget(table_, 1);
    layout->addLayout(left, 3);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("reactionPage"));
    scroll_->setWidgetResizable(false);
    scroll_->setAlignment(Qt::AlignCenter);
    page_ = new QLabel(scroll_);
    page_->setAlignment(Qt::AlignCenter);
    page_->setText(QStringLiteral("Scegli una reazione per vederla nella pagina."));
    page_->setStyleSheet(QStringLiteral("color: gray;"));
    page_->adjustSize();
    scroll_->setWidget(page_);
    layout->addWidget(scroll_, 2);

    connect(search_, &QLineEdit::textChanged, this, [this] { refill(); });
    connect(export_, &QPushButton::clicked, this, [this] { export_xlsx(); });
    // The row is in the current sorted and filtered order, so show_row maps it to a reaction
    // through reaction_at rather than indexing list_ directly.
    connect(table_, &QTableWidget::currentCellChanged, this, [this](int r, int, int, int) { show_row(r); });
    clear();
}

void ReactionsTab::clear() {
    show_list(ReactionList{}, QString());
    summary_->clear();
}

// Cached pages belong to the previous PDF, so they are dropped here. The search text is left as it
// is, so refill filters the new list with the old query.
void ReactionsTab::show_list(ReactionList list, const QString& pdf) {
    list_ = std::move(list);
    pdf_ = pdf;
    pages_.clear();
    highlight_.reset();
    shown_page_ = 0;
    page_->setPixmap(QPixmap());
    page_->setText(pdf.isEmpty() ? QString() : QStringLiteral("Scegli una reazione per vederla nella pagina."));
    page_->adjustSize();
    confidence_->setText(confidence_text(list_));
    refill();
}

void ReactionsTab::refill() {
    const QString query = search_->text();
    summary_->setText(pdf_.isEmpty() ? QString() : search_summary(list_, query));
    // With sorting on, QTableWidget re-sorts after each setItem, and a half-filled row could move
    // away from row r. Sorting is therefore turned off while filling and turned back on
    // afterwards, which re-sorts by the current sort column.
    table_->setSortingEnabled(false);
    table_->clearContents();
    const auto rows = find_reactions(list_.reactions, query);
    table_->setRowCount(static_cast<int>(rows.size()));
    int r = 0;
    for (std::size_t i : rows) {
        const Reaction& rx = list_.reactions[i];
        auto* soc = new SortItem(rx.soc);
        soc->setData(kReactionRole, static_cast<qulonglong>(i));
        // The numeric rank makes the frequency column sort by frequency class rather than
        // alphabetically by name.
        auto* freq = new SortItem(frequency_name(rx.frequency), frequency_rank(rx.frequency));
        if (!rx.frequency_text.isEmpty()) freq->setToolTip(rx.frequency_text);
        table_->setItem(r, 0, soc);
        table_->setItem(r, 1, freq);
        table_->setItem(r, 2, new SortItem(rx.term));
        table_->setItem(r, 3, new SortItem(QString::number(rx.page), rx.page));
        ++r;
    }
    table_->setSortingEnabled(true);
}

std::optional<std::size_t> ReactionsTab::reaction_at(int row) const {
    // currentCellChanged reports -1 when there is no current cell. That case, and an empty cell,
    // give nullopt.
    const QTableWidgetItem* item = row >= 0 ? table_->item(row, 0) : nullptr;
    if (!item) return std::nullopt;
    return static_cast<std::size_t>(item->data(kReactionRole).toULongLong());
}

// render_page exceptions propagate to the caller. scale_ is updated only when a page is actually
// rendered.
QImage ReactionsTab::page_image(int page) {
    auto it = pages_.find(page);
    if (it != pages_.end()) return it->second;
    PageImage img = render_page(pdf_.toStdString(), page, kPageScale);
    // This QImage only wraps img.rgb (3 bytes per pixel, no row padding), so it is copied before
    // img goes out of scope.
    QImage image(img.rgb.data(), img.width, img.height, img.width * 3, QImage::Format_RGB888);
    scale_ = img.scale;
    QImage copy = image.copy();
    pages_[page] = copy;
    return copy;
}

void ReactionsTab::show_row(int row) {
    const auto index = reaction_at(row);
    // Returns with the page view unchanged when no reaction is selected or no PDF is loaded.
    if (!index || pdf_.isEmpty()) return;
    const Reaction& rx = list_.reactions[*index];
    QImage image;
    try {
        image = page_image(rx.page);
    } catch (const std::exception& e) {
        page_->setText(QStringLiteral("Impossibile mostrare la pagina %1: %2").arg(rx.page).arg(QString::fromUtf8(e.what())));
        page_->adjustSize();
        return;
    }
    // The bbox is in page points. Scaled and padded by 3 pixels on each side, x0=100 and width 40
    // at scale 1.5 give x=147 and width=66.
    const QRect box(static_cast<int>(rx.bbox.x0 * scale_) - 3, static_cast<int>(rx.bbox.top * scale_) - 3,
                    static_cast<int>(rx.bbox.width() * scale_) + 6, static_cast<int>(rx.bbox.height() * scale_) + 6);
    // Painting detaches this image from the cached one, so the page in pages_ stays unmarked.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(box, QColor(255, 204, 0, 90));
    p.setPen(QPen(QColor(QStringLiteral("#e74c3c")), 2));
    p.drawRect(box);
    p.end();
    page_->setPixmap(QPixmap::fromImage(image));
    page_->adjustSize();
    highlight_ = box;
    shown_page_ = rx.page;
    // Margins of half the viewport bring the box roughly to the middle of the view.
    scroll_->ensureVisible(box.center().x(), box.center().y(), scroll_->viewport()->width() / 2,
                           scroll_->viewport()->height() / 2);
}

// Exports the whole list_, not only the rows the search currently shows.
void ReactionsTab::export_xlsx() {
    if (list_.reactions.empty()) {
        dialogs().warning(window(), QStringLiteral("Attenzione"), QStringLiteral("Nessuna reazione avversa da esportare."));
        return;
    }
    const auto path = dialogs().save_file(window(), QStringLiteral("Esporta reazioni avverse"),
                                          QStringLiteral("Excel (*.xlsx)"), QStringLiteral("xlsx"),
                                          QStringLiteral("reazioni_avverse.xlsx"));
    // No path means the dialog was dismissed, so the export ends without any message.
    if (!path) return;
    try {
        write_reactions_xlsx(path->toStdString(), list_);
    } catch (const std::exception& e) {
        dialogs().error(window(), QStringLiteral("Errore"),
                        QStringLiteral("Errore durante l'esportazione:\n") + QString::fromUtf8(e.what()));
        return;
    }
    // Reached only after write_reactions_xlsx has returned without throwing.
    dialogs().information(window(), QStringLiteral("Esportazione completata"),
                          QStringLiteral("Reazioni avverse salvate in:\n") + *path);
}

}  // namespace corvane::smpc::ui
