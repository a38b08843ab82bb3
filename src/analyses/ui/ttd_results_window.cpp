/*
 * Builds the window for one TTD run. The first tab holds the landmark table, the chart of closed
 * and open shares and the export button; the second holds a KmPanel given the same enrollment and
 * result. The window holds both shared pointers, so the data lives as long as the window, and
 * WA_DeleteOnClose deletes the window when it is closed. draw_chart runs once from the
 * constructor, after plot_ exists.
 */
#include "analyses/ui/ttd_results_window.h"

#include <qcustomplot.h>

#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

#include "analyses/ui/km_panel.h"
#include "common/desktop.h"
#include "common/dialogs.h"
#include "common/text_spacing.h"
#include "common/theme.h"

namespace corvane {

namespace {

const char* const kColumns[] = {"Mese", "Totale", "Chiusi", "Pct_Chiusi", "Pct_Aperti"};
constexpr int kColumnWidth = 120;

QFont helvetica(int size, bool bold) { return QFont(QStringLiteral("Helvetica"), size, bold ? QFont::Bold : QFont::Normal); }

}  // namespace

TtdResultsWindow::TtdResultsWindow(QWidget* parent, std::shared_ptr<const Enrollment> enrollment,
                                   std::shared_ptr<const TtdResult> result, long gap_days)
    : QWidget(parent, Qt::Window), enrollment_(std::move(enrollment)), result_(std::move(result)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Risultati TTD"));
    resize(900, 700);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(10, 10, 10, 10);

    auto* heading = new QLabel(QStringLiteral("Analisi percentuale a Tempo (gap=%1)").arg(gap_days), this);
    heading->setFont(helvetica(16, true));
    set_role(heading, ColorRole::Primary);
    heading->setAlignment(Qt::AlignCenter);
    col->addWidget(heading);

    // Two tabs: the shares at the landmark months, and the Kaplan–Meier estimate.
    tabs_ = new QTabWidget(this);
    col->addWidget(tabs_, 1);
    auto* landmarks = new QWidget(tabs_);
    // From here on, widgets go into the landmark tab, not the window's own column.
    col = new QVBoxLayout(landmarks);  // the landmark tab's column from here on
    tabs_->addTab(landmarks, QStringLiteral("Percentuali ai mesi"));

    // The landmark table: eight rows, centred, 120 pixels a column.
    const auto& rows = result_->results_df;
    table_ = new QTableWidget(int(rows.size()), int(std::size(kColumns)), landmarks);
    QStringList headings;
    for (const char* c : kColumns) headings << QString::fromLatin1(c);
    table_->setHorizontalHeaderLabels(headings);
    table_->verticalHeader()->setVisible(false);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The success colour fills the header and draws the grid lines.
    const QString success = role_color(ColorRole::Success).name();
    table_->setStyleSheet(QStringLiteral("QHeaderView::section { background: %1; color: #ffffff; font-weight: bold; }"
                                         "QTableWidget { gridline-color: %1; }")
                              .arg(success));
    for (int r = 0; r < int(rows.size()); ++r) {
        const auto texts = landmark_row_texts(rows[std::size_t(r)]);
        // Cells stop at whichever runs out first, the row's texts or the columns: extra texts are
        // dropped, missing ones leave cells empty.
        for (int c = 0; c < int(texts.size()) && c < table_->columnCount(); ++c) {
            auto* item = new QTableWidgetItem(QString::fromStdString(texts[std::size_t(c)]));
            item->setTextAlignment(Qt::AlignCenter);
            table_->setItem(r, c, item);
        }
    }
    for (int c = 0; c < table_->columnCount(); ++c) table_->setColumnWidth(c, kColumnWidth);
    table_->resizeRowsToContents();
    // Header, every row and both frames, so the table shows all rows without a scroll bar; the
    // width is likewise 5 × 120 pixels plus the frames.
    int height = table_->horizontalHeader()->sizeHint().height() + 2 * table_->frameWidth();
    for (int r = 0; r < table_->rowCount(); ++r) height += table_->rowHeight(r);
    table_->setFixedHeight(height);
    table_->setFixedWidth(kColumnWidth * table_->columnCount() + 2 * table_->frameWidth());
    col->addWidget(table_, 0, Qt::AlignHCenter);

    plot_ = new QCustomPlot(landmarks);
    plot_->setMinimumSize(600, 300);
    col->addWidget(plot_, 1);
    draw_chart();

    export_ = new QPushButton(QStringLiteral("💾 Esporta Tabella xKaplanM"), landmarks);
    set_button_style(export_, ColorRole::Info, false);
    connect(export_, &QPushButton::clicked, this, &TtdResultsWindow::export_xkaplanm_table);
    col->addWidget(export_, 0, Qt::AlignHCenter);

    km_ = new KmPanel(tabs_, enrollment_, result_);
    tabs_->addTab(km_, QStringLiteral("Kaplan–Meier"));
}

// Landmarks with Totale of zero or less get no point and no labels. `shown` points into
// result_->results_df, which lives as long as result_.
void TtdResultsWindow::draw_chart() {
    QVector<double> months, closed, open;
    std::vector<const Landmark*> shown;
    for (const Landmark& l : result_->results_df) {
        if (l.Totale <= 0) continue;
        months << l.Mese;
        closed << l.Pct_Chiusi;
        open << l.Pct_Aperti;
        shown.push_back(&l);
    }
    // A new row 0 puts the title above the axis rect.
    plot_->plotLayout()->insertRow(0);
    auto* title = new QCPTextElement(plot_, QStringLiteral("Curve di Trattamento"), QFont(font().family(), 12, QFont::Bold));
    plot_->plotLayout()->addElement(0, 0, title);

    auto* red = plot_->addGraph();
    red->setName(QStringLiteral("% Chiusi"));
    red->setData(months, closed);
    red->setPen(QPen(Qt::red, 2));
    red->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, Qt::red, Qt::red, 7));
    auto* green = plot_->addGraph();
    green->setName(QStringLiteral("% Aperti"));
    green->setData(months, open);
    const QColor green_colour(0x00, 0x80, 0x00);
    green->setPen(QPen(green_colour, 2, Qt::DashLine));
    green->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, green_colour, green_colour, 7));

    QFont small = font();
    small.setPointSizeF(8);
    std::vector<chart::SpacedText> texts;  // shares close together (months 3 and 6) must not print on each other
    for (const Landmark* l : shown) {
        auto* up = new QCPItemText(plot_);
        up->position->setCoords(l->Mese, l->Pct_Chiusi);
        up->setPositionAlignment(Qt::AlignRight | Qt::AlignBottom);
        // Pct_Chiusi 42.857 with Chiusi 12 reads "42.9% (n=12)"; the open count below is Totale
        // minus Chiusi, so 28 and 12 give n=16.
        up->setText(QStringLiteral("%1% (n=%2)").arg(l->Pct_Chiusi, 0, 'f', 1).arg(l->Chiusi));
        up->setFont(small);
        up->setColor(Qt::red);
        auto* down = new QCPItemText(plot_);
        // Closed labels sit above-left of their point, open ones two units below and to the right,
        // so the two at one month point away from each other.
        down->position->setCoords(l->Mese, l->Pct_Aperti - 2);
        down->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
        down->setText(QStringLiteral("%1% (n=%2)").arg(l->Pct_Aperti, 0, 'f', 1).arg(l->Totale - l->Chiusi));
        down->setFont(small);
        down->setColor(green_colour);
        // Opposite signs for the closed and open texts of each month.
        texts.push_back({up, -1});
        texts.push_back({down, +1});
    }
    chart::keep_texts_apart(plot_, texts);

    plot_->xAxis->setLabel(QStringLiteral("Mese"));
    plot_->yAxis->setLabel(QStringLiteral("%"));
    // With no months shown, the axis keeps its default range. Months 3 to 24 give a pad of 3.15
    // (range −0.15 to 27.15); months 3 to 6 get the minimum pad of 2 (range 1 to 8).
    if (!months.isEmpty()) {
        const double lo = months.front(), hi = months.back();
        const double pad = std::max(2.0, 0.15 * (hi - lo));  // room for the labels beside the ends
        plot_->xAxis->setRange(lo - pad, hi + pad);
    }
    // Room beyond 0 % and 100 % for the labels at the extremes.
    plot_->yAxis->setRange(-8, 108);
    plot_->xAxis->grid()->setVisible(true);
    plot_->yAxis->grid()->setVisible(true);
    plot_->legend->setVisible(true);
    plot_->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    plot_->replot();
}

void TtdResultsWindow::export_xkaplanm_table() {
    const auto path = dialogs().save_file(this, QStringLiteral("Salva Tabella xKaplanM"), QStringLiteral("Excel (*.xlsx)"),
                                          QStringLiteral("xlsx"), QStringLiteral("xKaplanM.xlsx"));
    // No path means the dialog was cancelled.
    if (!path) return;
    try {
        export_xkaplanm(*result_, path->toStdString());
    } catch (const std::exception& e) {
        dialogs().error(this, QStringLiteral("Errore Salvataggio"),
                        QStringLiteral("Errore durante l'esportazione: ") + QString::fromUtf8(e.what()));
        // A failed export returns before the offer to open the file.
        return;
    }
    if (dialogs().ask_yes_no(this, QStringLiteral("Successo"),
                             QStringLiteral("Tabella xKaplanM salvata con formattazione (Giallo + Bold).\n\nVuoi aprire il file?"))) {
        // open_file returns an error text, empty on success.
        const QString error = desktop().open_file(*path);
        if (!error.isEmpty()) dialogs().error(this, QStringLiteral("Errore"), error);
    }
}

}  // namespace corvane
