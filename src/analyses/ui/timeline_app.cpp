/*
 * Runs the dispensing timeline tool: a toolbar of load, mapping, export, search, gap and colouring
 * controls above a chart with a scrolling side legend. Loading a table stores df_, resets the
 * highlight and the patient order, checks the drug mapping and draws. process_and_plot builds the
 * timeline and keeps the patient codes in drawn order in min_per_code_, together with the options
 * and labels it drew with. search_code uses those to move only the highlight when nothing else
 * changed. The HTML export rebuilds the timeline with the drawn patient order. The global drug
 * mapping is cleared when the window closes.
 */
#include "analyses/ui/timeline_app.h"

#include "analyses/ui/panel_widgets.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <iostream>

#include "analyses/timeline_figure.h"
#include "common/dialogs.h"
#include "common/html_page.h"
#include "common/theme.h"
#include "dataset/drug_mapping_panel.h"
#include "dataset/global_state.h"

namespace corvane {

namespace {

QFont helvetica_bold(int size) { return QFont(QStringLiteral("Helvetica"), size, QFont::Bold); }

// The width of a given number of '0' digits in the widget's font, plus 10 px; 15 digits of 7 px
// give 115.
int char_width(const QWidget* w, int chars) { return w->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 10; }

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TimelineApp::TimelineApp(QWidget* root) : ToolApp(root) {
    auto* col = new QVBoxLayout(root);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(build_toolbar(root));
    chart_ = new chart::ChartView(root);
    chart_->setMinimumSize(640, 480);
    // The chart's image save goes through the save dialog, with "timeline.png" offered.
    route_image_save(chart_, root, QStringLiteral("timeline.png"));
    // The chart with, beside it, the scrolling legend that many drugs or doses need.
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(chart_, 1);
    auto* legend_panel = new QWidget(root);
    auto* legend_col = new QVBoxLayout(legend_panel);
    legend_col->setContentsMargins(4, 4, 4, 4);
    legend_col->addWidget(new QLabel(QStringLiteral("Legenda"), legend_panel));
    auto* legend_list = new QListWidget(legend_panel);
    legend_list->setSelectionMode(QAbstractItemView::NoSelection);
    legend_list->setIconSize(QSize(24, 12));
    legend_col->addWidget(legend_list, 1);
    legend_panel->setFixedWidth(230);
    row->addWidget(legend_panel);
    col->addLayout(row, 1);
    // The drawing object gets the side legend before its first clear, so the empty state already
    // uses it.
    drawing_ = std::make_unique<TimelineChart>(chart_);
    drawing_->set_side_legend(legend_panel, legend_list);
    drawing_->clear();
    // Only a narrower window is enlarged, to 1240 × 900; a wider one keeps its size.
    if (root->width() < 1200) root->resize(1240, 900);  // room for a 12 x 8 inch figure
    // eventFilter runs on_close when the watched object is window() and the event is Close.
    root->installEventFilter(this);
}

QWidget* TimelineApp::build_toolbar(QWidget* parent) {
    auto* bar = new QWidget(parent);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(6);
    // Each button is styled, connected to a member slot and appended to the row, so the order of
    // the calls below is the toolbar's order.
    auto button = [&](const QString& text, ColorRole role, bool outlined, void (TimelineApp::*slot)()) {
        auto* b = new QPushButton(text, bar);
        set_button_style(b, role, outlined);
        connect(b, &QPushButton::clicked, this, slot);
        row->addWidget(b);
        return b;
    };
    auto bold_label = [&](const QString& text) {
        auto* l = new QLabel(text, bar);
        l->setFont(helvetica_bold(9));
        row->addWidget(l);
    };
    button(QStringLiteral("📂 Carica Excel"), ColorRole::Primary, false, &TimelineApp::load_file);
    button(QStringLiteral("🏷 Carica Mapping"), ColorRole::Info, false, &TimelineApp::load_mapping);
    button(QStringLiteral("🌐 Salva HTML"), ColorRole::Warning, false, &TimelineApp::export_html_interactive);
    status_label_ = new QLabel(QStringLiteral("Nessun file caricato"), bar);
    set_role(status_label_, ColorRole::Secondary);
    row->addWidget(status_label_);
    row->addStretch(1);

    bold_label(QStringLiteral("Cerca Code:"));
    search_entry_ = new QLineEdit(bar);
    search_entry_->setFixedWidth(char_width(search_entry_, 15));
    connect(search_entry_, &QLineEdit::returnPressed, this, &TimelineApp::search_code);
    row->addWidget(search_entry_);
    auto* find = button(QStringLiteral("🔍"), ColorRole::Secondary, false, &TimelineApp::search_code);
    find->setFixedWidth(std::max(find->sizeHint().width(), char_width(find, 3)));
    row->addSpacing(10);

    bold_label(QStringLiteral("Gap Giorni:"));
    // The default gap is 60 days. options parses the text at each draw, not while it is typed.
    gap_entry_ = new QLineEdit(QStringLiteral("60"), bar);
    gap_entry_->setFixedWidth(char_width(gap_entry_, 5));
    row->addWidget(gap_entry_);
    row->addSpacing(10);

    color_by_pdd_var_ = new QCheckBox(QStringLiteral("Colora per PDD"), bar);
    color_by_pdd_var_->setProperty("switch", true);
    color_by_pdd_var_->setStyleSheet(QStringLiteral("QCheckBox::indicator:checked { background: %1; border-color: %1; }")
                                         .arg(role_color(ColorRole::Success).name()));
    color_by_pdd_var_->setChecked(false);
    // Toggling the switch redraws at once. A changed gap waits for "Aggiorna" or for the next
    // redraw.
    connect(color_by_pdd_var_, &QCheckBox::toggled, this, [this] { process_and_plot(); });
    row->addWidget(color_by_pdd_var_);
    button(QStringLiteral("Aggiorna"), ColorRole::Info, true, &TimelineApp::process_and_plot);
    return bar;
}

// Read fresh from the widgets and the global cycle length at each call. Two results are therefore
// equal only when none of them changed between the calls.
TimelineOptions TimelineApp::options(TimelineView view) const {
    TimelineOptions o;
    o.gap_days = gap_from_text(gap_entry_->text().toStdString());
    o.cycle_days = GLOBAL_GCICLO;
    o.colour_by_pdd = color_by_pdd_var_->isChecked();
    o.view = view;
    return o;
}

void TimelineApp::load_file() {
    const auto path = dialogs().open_file(window(), QStringLiteral("Seleziona file Excel"),
                                          QStringLiteral("Excel files (*.xlsx *.xls)"));
    if (path) load_file_from_path(*path);
}

void TimelineApp::load_file_from_path(const QString& path) {
    try {
        // df_ is assigned only after the load succeeds, so a failed load leaves the table and the
        // drawing as they were.
        df_ = std::make_shared<const Table>(load_timeline_table(path.toStdString()));
    } catch (const MissingColumnsError& e) {
        dialogs().error(window(), QStringLiteral("Errore"), QString::fromUtf8(e.what()));
        return;
    } catch (const std::exception& e) {
        dialogs().error(window(), QStringLiteral("Errore"), QStringLiteral("Errore nel caricamento:\n") + QString::fromUtf8(e.what()));
        return;
    }
    status_label_->setText(QStringLiteral("File: ") + QFileInfo(path).fileName());
    set_role(status_label_, ColorRole::Success);
    // The highlight is an index into the previous table's patients, so it is dropped.
    highlight_idx_.reset();
    min_per_code_.reset();  // the order of the table that is gone
    check_mapping_coverage();
    process_and_plot();
}

void TimelineApp::load_mapping() {
    const auto path = dialogs().open_file(window(), QStringLiteral("Carica Tabella Mapping (drug_id, label)"),
                                          QStringLiteral("Excel files (*.xlsx *.xls)"));
    if (!path) return;
    std::size_t rows = 0;
    try {
        // The mapping is edited on a copy and stored only after the workbook has loaded, so a
        // failure leaves DRUG_ID_MAPPING untouched.
        DrugLabels updated = DRUG_ID_MAPPING;
        rows = load_mapping_workbook(path->toStdString(), updated);
        DRUG_ID_MAPPING = std::move(updated);
    } catch (const MappingColumnsError& e) {
        dialogs().error(window(), QStringLiteral("Errore Mapping"), QString::fromUtf8(e.what()));
        return;
    } catch (const std::exception& e) {
        dialogs().error(window(), QStringLiteral("Errore"), QStringLiteral("Impossibile caricare il mapping:\n") + QString::fromUtf8(e.what()));
        return;
    }
    rebuild_drug_mapping_panel();
    dialogs().information(window(), QStringLiteral("Mapping Caricato"), QStringLiteral("Caricate %1 corrispondenze.").arg(rows));
    check_mapping_coverage();
    process_and_plot();
    // After the message box, the window is brought to the front and given focus again.
    if (QWidget* w = window()) {
        w->raise();
        w->activateWindow();
        w->setFocus();
    }
}

void TimelineApp::check_mapping_coverage() {
    // Nothing is checked before a table is loaded or while the mapping is empty. Missing labels
    // only raise the box; drawing goes on.
    if (!df_ || DRUG_ID_MAPPING.empty()) return;
    const auto missing = unlabelled_drugs(*df_, DRUG_ID_MAPPING);
    if (!missing.empty()) dialogs().error(window(), QStringLiteral("Mapping Incompleto"), qs(coverage_message(missing)));
}

void TimelineApp::process_and_plot() {
    // Cleared first, so any early return or exception below leaves search_code unable to take the
    // highlight-only path.
    drawn_options_.reset();
    if (!df_) return;
    const PreparedRows rows = prepare_timeline_rows(*df_);
    if (rows.rows.empty()) {
        dialogs().warning(window(), QStringLiteral("Dati vuoti"), QString::fromUtf8(kNoTimelineRows));
        return;
    }
    auto t = std::make_shared<const Timeline>(build_timeline(rows, options(TimelineView::Screen)));
    std::vector<std::string> order;
    order.reserve(t->patients.size());
    // The codes follow the timeline's patient order. A highlight is an index into this list, and
    // the export passes it back to build_timeline.
    for (const auto& p : t->patients) order.push_back(p.code);
    min_per_code_ = std::move(order);
    timeline_ = t;
    drawing_->draw(std::move(t), DRUG_ID_MAPPING, highlight_idx_);
    // Recorded only after the draw has returned, together with the mapping it was drawn with.
    drawn_options_ = options(TimelineView::Screen);
    drawn_labels_ = DRUG_ID_MAPPING;
}

void TimelineApp::search_code() {
    // Before any draw there is no order to search, so nothing happens.
    if (!min_per_code_) return;
    const QString text = search_entry_->text().trimmed().toLower();
    if (text.isEmpty()) {
        highlight_idx_.reset();
    } else if (const auto found = find_code(*min_per_code_, text.toStdString())) {
        highlight_idx_ = *found;
    } else {
        dialogs().information(window(), QStringLiteral("Ricerca"),
                              QStringLiteral("Codice '%1' non trovato nella timeline.").arg(text));
        highlight_idx_.reset();
    }
    // Drawing again would give the chart as it stands at its full view, with the new highlight:
    // when it stands so, only the highlight moves (a big cohort is not worked out again).
    if (drawn_options_ && *drawn_options_ == options(TimelineView::Screen) && drawn_labels_ == DRUG_ID_MAPPING &&
        chart_->nav_bar()->at_fresh_home()) {
        drawing_->show_highlight(highlight_idx_);
    } else {
        process_and_plot();
    }
    // Focus returns to the entry with its text selected, ready for the next code.
    search_entry_->setFocus();
    search_entry_->selectAll();
    if (QWidget* w = window()) w->raise();
}

void TimelineApp::export_html_interactive() {
    // Both checks come before the save dialog, so no path is asked for when there is nothing to
    // write.
    if (!HTML_CHARTS_AVAILABLE) {
        dialogs().error(window(), QStringLiteral("Errore"),
                        QStringLiteral("Il componente per i grafici interattivi non è installato."));
        return;
    }
    if (!df_ || !min_per_code_) {
        dialogs().warning(window(), QStringLiteral("Attenzione"), QStringLiteral("Nessun dato visualizzato da esportare."));
        return;
    }
    const auto path = dialogs().save_file(window(), QStringLiteral("Salva timeline HTML"), QStringLiteral("HTML files (*.html)"),
                                          QStringLiteral("html"), QStringLiteral("timeline.html"));
    if (!path) return;
    try {
        const PreparedRows rows = prepare_timeline_rows(*df_);
        // A separate timeline is built in the Export view from the current entries, with the last
        // draw's patient order passed along.
        const Timeline t = build_timeline(rows, options(TimelineView::Export), &*min_per_code_);
        html::write_page(path->toStdString(), timeline_figure(t, DRUG_ID_MAPPING));
    } catch (const std::exception& e) {
        // The error goes to standard error as well as to the box.
        std::cerr << "Errore durante l'export HTML: " << e.what() << std::endl;
        dialogs().error(window(), QStringLiteral("Errore Export"),
                        QStringLiteral("Errore durante l'export HTML:\n") + QString::fromUtf8(e.what()));
        return;
    }
    dialogs().information(window(), QStringLiteral("Export Completo"), QStringLiteral("File salvato correttamente:\n") + *path);
}

// Empties the global mapping and rebuilds the mapping panel after it.
void TimelineApp::on_close() {
    DRUG_ID_MAPPING.clear();
    rebuild_drug_mapping_panel();
}

bool TimelineApp::eventFilter(QObject* watched, QEvent* event) {
    // The event is always passed on to ToolApp's filter, so closing goes ahead.
    if (watched == window() && event->type() == QEvent::Close) on_close();
    return ToolApp::eventFilter(watched, event);
}

}  // namespace corvane
