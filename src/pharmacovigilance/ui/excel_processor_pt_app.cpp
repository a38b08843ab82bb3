/*
 * Loads an ADR line listing, expands it to one row per reaction, filters it and shows it in a
 * table with alternating report bands. load_path reads the file, keeps only the PT columns,
 * expands the reports while driving the progress bar, stores the result in current_df_ and calls
 * process_data. Edits to the five fields or the concomitant switch go through on_search_change,
 * which may schedule the delayed search; when it fires, do_search calls process_data. process_data
 * turns current_df_ and current_filters() into display_df_, a list of row numbers into
 * current_df_, and display_table rebuilds the view from the two. Double clicks add row numbers to
 * excluded_rows_, and the exports write the rows that display_df_ lists.
 */
#include "pharmacovigilance/ui/excel_processor_pt_app.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "common/dialogs.h"
#include "data/value_text.h"
#include "pharmacovigilance/adr_file.h"
#include "pharmacovigilance/adr_pt_expansion.h"
#include "pharmacovigilance/adr_pt_exports.h"
#include "pharmacovigilance/adr_pt_stats.h"
#include "pharmacovigilance/ui/delayed_search.h"
#include "pharmacovigilance/ui/pv_widgets.h"

namespace corvane {

namespace {

// Converts library strings, which are UTF-8, to QString for labels and cells.
QString q(const std::string& s) { return QString::fromStdString(s); }
// Gives the exception's message as UTF-8 text for the error dialogs.
QString err(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Row backgrounds, indexed by the band that report_bands gives each shown row, so every band value
// must be 0 or 1.
constexpr const char* kBandBackground[2] = {"#2b3e50", "#34495e"};
constexpr const char* kBandText = "#ebebeb";
// Delay before the progress row hides after a table is built, so the bar is briefly seen at 100%.
constexpr int kProgressHideMs = 800;

}  // namespace

ExcelProcessorPTApp::ExcelProcessorPTApp(QWidget* window) : ToolApp(window) {
    window->setWindowTitle(QStringLiteral("Excel Data Processor PT - v0.1"));
    window->resize(1400, 800);
    // The delayed job calls do_search once its delay runs out; on_search_change schedules it, and
    // reset_filters and do_search cancel it.
    search_job_ = new DelayedSearch(this, [this] { do_search(); });

    auto* root = new QVBoxLayout(window);
    root->setContentsMargins(20, 20, 20, 20);

    auto* header = new QHBoxLayout;
    header->addWidget(make_label(QStringLiteral("Analisi Segnalazioni PT"), window, 18, true));
    header->addStretch(1);
    auto* load = make_button(QStringLiteral("Carica File PT (Excel/CSV)"), ColorRole::Primary, window);
    header->addWidget(load);
    root->addLayout(header);

    file_label_ = make_label(QStringLiteral("Nessun file caricato"), window, 10, false, true);
    root->addWidget(file_label_);

    auto* frame = make_frame(QStringLiteral("Ricerca e Filtri"), window);
    auto* frame_layout = new QVBoxLayout(frame);
    // Ten widths of the digit 0 in 10-point Helvetica, so the four field labels line up in columns
    // across both rows.
    const int label_width = QFontMetrics(QFont(QStringLiteral("Helvetica"), 10)).horizontalAdvance(QLatin1Char('0')) * 10;
    auto field_label = [&](const QString& text) {
        auto* l = make_label(text, frame, 10);
        l->setFixedWidth(label_width);
        return l;
    };

    auto* global_row = new QHBoxLayout;
    global_row->addWidget(make_label(QStringLiteral("Filtro Globale:"), frame, 10, true));
    // The slots of entries_ are fixed: current_filters and on_search_change read them by index (0
    // global, 1 RNF, 2 reaction, 3 and 4 drugs), so they must stay in this order.
    entries_[0] = make_entry(frame);
    global_row->addWidget(entries_[0], 1);
    frame_layout->addLayout(global_row);

    auto* row1 = new QHBoxLayout;
    row1->addWidget(field_label(QStringLiteral("RNF:")));
    // Each filter field gets a border in the colour of its role.
    entries_[1] = make_entry(frame, role_color(ColorRole::Primary).name());
    row1->addWidget(entries_[1], 1);
    row1->addWidget(field_label(QStringLiteral("Reazione:")));
    entries_[2] = make_entry(frame, role_color(ColorRole::Warning).name());
    row1->addWidget(entries_[2], 1);
    auto* reset = make_button(QStringLiteral("Resetta"), ColorRole::Secondary, frame);
    row1->addWidget(reset);
    frame_layout->addLayout(row1);

    auto* row2 = new QHBoxLayout;
    row2->addWidget(field_label(QStringLiteral("Farmaco 1:")));
    entries_[3] = make_entry(frame, role_color(ColorRole::Success).name());
    row2->addWidget(entries_[3], 1);
    row2->addWidget(field_label(QStringLiteral("Farmaco 2:")));
    entries_[4] = make_entry(frame, role_color(ColorRole::Success).name());
    row2->addWidget(entries_[4], 1);
    exclude_concomitant_var_ = new QCheckBox(QStringLiteral("Rimuovi concomitanti (C)"), frame);
    exclude_concomitant_var_->setProperty("switch", true);
    row2->addWidget(exclude_concomitant_var_);
    frame_layout->addLayout(row2);

    // The statistics label starts with the text for no data and is replaced on every process_data.
    stats_label_ = make_label(QString::fromUtf8(kPtEmptyStatistics), frame, 10, true);
    set_role(stats_label_, ColorRole::Info);
    frame_layout->addWidget(stats_label_);

    // The progress row stays hidden until a load with data rows starts; display_table hides it
    // again on a timer.
    progress_row_ = new QWidget(frame);
    auto* progress_layout = new QHBoxLayout(progress_row_);
    progress_layout->setContentsMargins(0, 0, 0, 0);
    progress_bar_ = new QProgressBar(progress_row_);
    progress_bar_->setRange(0, 100);
    progress_bar_->setTextVisible(false);
    progress_label_ = make_label(QStringLiteral("0%"), progress_row_, 9, true);
    progress_layout->addWidget(progress_bar_, 1);
    progress_layout->addWidget(progress_label_);
    progress_row_->hide();
    frame_layout->addWidget(progress_row_);
    root->addWidget(frame);

    table_area_ = new QVBoxLayout;
    QStringList headings;
    for (const auto& col : kPtDisplayColumns) headings << QString::fromUtf8(col.name);
    // A placeholder named emptyTable keeps the table area's height; display_table finds it by that
    // name and removes it on the first display.
    table_area_->addWidget(make_empty_table(window, headings));
    root->addLayout(table_area_, 1);

    auto* exports = make_frame(QStringLiteral("Esportazione"), window);
    auto* exports_layout = new QHBoxLayout(exports);
    auto* excel = make_button(QStringLiteral("Esporta Excel"), ColorRole::Success, exports);
    auto* pdf = make_button(QStringLiteral("Esporta PDF"), ColorRole::Info, exports);
    auto* html = make_button(QStringLiteral("Esporta HTML"), ColorRole::Warning, exports);
    exports_layout->addWidget(excel);
    exports_layout->addWidget(pdf);
    exports_layout->addWidget(html);
    exports_layout->addStretch(1);
    root->addWidget(exports);

    connect(load, &QPushButton::clicked, this, [this] { load_file(); });
    connect(reset, &QPushButton::clicked, this, [this] { reset_filters(); });
    connect(excel, &QPushButton::clicked, this, [this] { export_excel(); });
    connect(pdf, &QPushButton::clicked, this, [this] { export_pdf(); });
    connect(html, &QPushButton::clicked, this, [this] { export_html(); });
    // Every field and the switch go through on_search_change, so no edit refreshes the table
    // directly.
    for (auto* e : entries_) connect(e, &QLineEdit::textChanged, this, [this] { on_search_change(); });
    connect(exclude_concomitant_var_, &QCheckBox::toggled, this, [this] { on_search_change(); });
}

// open_file gives no value when the dialog is cancelled, and then nothing is loaded.
void ExcelProcessorPTApp::load_file() {
    const auto path = dialogs().open_file(window(), QStringLiteral("Seleziona file PT"),
                                          QStringLiteral("Excel/CSV files (*.xlsx *.xls *.csv)"));
    if (!path) return;
    load_path(*path);
}

void ExcelProcessorPTApp::set_progress(int value) {
    progress_bar_->setValue(value);
    progress_label_->setText(QStringLiteral("%1%").arg(value));
}

// Reading and expanding run in that order. current_df_ changes only once both succeed, so any
// failure leaves the data already loaded untouched. Missing columns are caught before the general
// exception so they get their own title.
void ExcelProcessorPTApp::load_path(const QString& path) {
    Table reports;
    try {
        reports = select_pt_columns(read_adr_file(path.toStdString(), kPtHeaderRow));
    } catch (const PtMissingColumns& e) {
        dialogs().error(window(), QStringLiteral("Errore Colonne"), err(e));
        return;
    } catch (const std::exception& e) {
        dialogs().error(window(), QStringLiteral("Errore"), QStringLiteral("Impossibile leggere il file:\n%1").arg(err(e)));
        return;
    }
    Table expanded;
    // A file with headers but no rows is still expanded and stored, so the window shows an empty
    // table rather than the previous file.
    if (reports.row_count() == 0) {
        dialogs().warning(window(), QStringLiteral("Dati assenti"),
                          QStringLiteral("Il file non contiene dati dopo le intestazioni alla riga 6."));
        expanded = expand_pt_reports(reports);
    } else {
        // The bar starts at 0 and becomes visible only when there are reports to expand.
        set_progress(0);
        progress_row_->show();
        try {
            // The callback reports done out of total reports; expansion_percent maps that pair to
            // the 0 to 100 range of the bar.
            expanded = expand_pt_reports(reports, [this](std::size_t done, std::size_t total) {
                set_progress(static_cast<int>(expansion_percent(done, total)));
                // Only a redraw: the window takes no input until the load ends.
                if (done % 5 == 0) progress_row_->repaint();
            });
        } catch (const std::exception& e) {
            // Hides the bar on failure, since display_table, which normally hides it, is not
            // reached.
            progress_row_->hide();
            dialogs().error(window(), QStringLiteral("Errore"), QStringLiteral("Impossibile leggere il file:\n%1").arg(err(e)));
            return;
        }
    }
    current_df_ = std::move(expanded);
    file_label_->setText(QStringLiteral("File: %1 (Intestazioni riga 6, Reazioni espanse)").arg(path));
    // Removed row numbers refer to the old table, so they are dropped with it.
    excluded_rows_.clear();
    process_data();
}

// Clearing each field and the switch emits change signals that reach on_search_change and may
// schedule a search. Without data nothing else is needed, since on_search_change returns early.
void ExcelProcessorPTApp::reset_filters() {
    for (auto* e : entries_) e->clear();
    exclude_concomitant_var_->setChecked(false);
    excluded_rows_.clear();
    if (current_df_) {
        process_data();
        // Note that cancel comes after process_data, so any job scheduled by the clears above is
        // dropped.
        search_job_->cancel();  // the refresh just made already shows the empty filters
    }
}

// Copies the five field texts, the switch and the removed row numbers into one filter set; the
// field order matches entries_.
PtFilters ExcelProcessorPTApp::current_filters() const {
    PtFilters f;
    f.global = entries_[0]->text().toStdString();
    f.rnf = entries_[1]->text().toStdString();
    f.reaction = entries_[2]->text().toStdString();
    f.drug1 = entries_[3]->text().toStdString();
    f.drug2 = entries_[4]->text().toStdString();
    f.exclude_concomitant = exclude_concomitant_var_->isChecked();
    f.excluded_rows = excluded_rows_;
    return f;
}

// Builds the search state from the five texts and the switch, and pt_edit_decision compares it
// with last_search_state_ to choose to do nothing, drop a pending search or schedule one.
void ExcelProcessorPTApp::on_search_change() {
    if (!current_df_) return;
    std::array<std::string, 5> fields;
    for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = entries_[i]->text().toStdString();
    switch (pt_edit_decision(pt_search_state(fields, exclude_concomitant_var_->isChecked()), last_search_state_)) {
        case RefreshDecision::Nothing: break;
        case RefreshDecision::CancelOnly: search_job_->cancel(); break;
        case RefreshDecision::Schedule: search_job_->schedule(); break;
    }
}

// Cancels first, so a search already pending does not run a second refresh. Errors go to a dialog
// instead of escaping the timer callback.
void ExcelProcessorPTApp::do_search() {
    search_job_->cancel();
    refresh_keeping_focus(window(), [this] {
        try {
            process_data();
        } catch (const std::exception& e) {
            dialogs().error(window(), QStringLiteral("Errore"), err(e));
        }
    });
}

// display_df_ holds row numbers of current_df_ that pass the filters. The statistics compare the
// whole table with those rows.
void ExcelProcessorPTApp::process_data() {
    if (!current_df_) return;
    display_df_ = filter_pt_rows(*current_df_, current_filters());
    stats_label_->setText(q(pt_statistics(*current_df_, display_df_)));
    display_table();
}

// Builds a fresh table on every call. The placeholder's name is cleared first, so findChild cannot
// return it again while it waits for deleteLater.
void ExcelProcessorPTApp::display_table() {
    if (auto* empty = window()->findChild<QTableWidget*>(QStringLiteral("emptyTable"))) {
        empty->setObjectName(QString());
        table_area_->removeWidget(empty);
        empty->hide();
        empty->deleteLater();
    }
    if (table_) {  // the old view may be the sender of the double click being handled
        table_->hide();
        table_area_->removeWidget(table_);
        table_->deleteLater();
    }
    // With no data, t is an empty table: no column is found and display_df_ gives the row count.
    const Table empty;
    const Table& t = current_df_ ? *current_df_ : empty;
    table_ = make_result_table(window(), static_cast<int>(display_df_.size()), static_cast<int>(kPtDisplayColumns.size()));
    QHeaderView* header = table_->horizontalHeader();
    header->setMinimumSectionSize(40);
    // src maps each display column to its index in t, or to none when t lacks that column; such
    // columns show empty cells.
    std::vector<std::optional<std::size_t>> src;
    for (std::size_t c = 0; c < kPtDisplayColumns.size(); ++c) {
        const auto& col = kPtDisplayColumns[c];
        auto* item = new QTableWidgetItem(QString::fromUtf8(col.name));
        item->setTextAlignment(Qt::AlignCenter);
        table_->setHorizontalHeaderItem(static_cast<int>(c), item);
        header->setSectionResizeMode(static_cast<int>(c), col.stretch ? QHeaderView::Stretch : QHeaderView::Interactive);
        table_->setColumnWidth(static_cast<int>(c), col.width_px);
        src.push_back(t.find(col.name));
    }
    // One band per shown row, so rows of the same report share a background and neighbouring
    // reports alternate.
    const auto bands = report_bands(t, display_df_);
    const QColor fg(QString::fromLatin1(kBandText));
    for (std::size_t i = 0; i < display_df_.size(); ++i) {
        const QColor bg(QString::fromLatin1(kBandBackground[bands[i]]));
        for (std::size_t c = 0; c < src.size(); ++c) {
            // display_df_[i] is the row number in t, so the filters choose rows without copying
            // them. Each cell shows the value's text form.
            auto* item = new QTableWidgetItem(src[c] ? q(text_form(t.at(display_df_[i], *src[c]))) : QString());
            item->setTextAlignment(Qt::AlignCenter);
            item->setBackground(bg);
            item->setForeground(fg);
            // The band is also stored under UserRole, so it can be read back from any item.
            item->setData(Qt::UserRole, bands[i]);
            table_->setItem(static_cast<int>(i), static_cast<int>(c), item);
        }
    }
    table_->clearSelection();
    // Connected on each new table; the old connection goes away when the old view is deleted.
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { on_row_double_click(row); });
    table_area_->addWidget(table_);
    // Runs on every rebuild, even when the bar was never shown. The timer is tied to
    // progress_row_, so the hide is dropped if the row is destroyed first.
    set_progress(100);
    QTimer::singleShot(kProgressHideMs, progress_row_, [row = progress_row_] { row->hide(); });
}

// The view row maps through display_df_ to a row number of current_df_, so the removal survives
// later filter changes. For example, if shown row 2 holds row number 17, then 17 goes into
// excluded_rows_ and current_filters passes it on.
void ExcelProcessorPTApp::on_row_double_click(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= display_df_.size()) return;
    const std::size_t number = display_df_[static_cast<std::size_t>(row)];
    if (!dialogs().ask_yes_no(window(), QStringLiteral("Conferma"), QStringLiteral("Rimuovere questa riga dai risultati?")))
        return;
    excluded_rows_.insert(number);
    try {
        process_data();
    } catch (const std::exception& e) {
        dialogs().error(window(), QStringLiteral("Errore"), err(e));
    }
}

std::optional<QString> ExcelProcessorPTApp::ask_export_path(const QString& title, const QString& filter,
                                                            const QString& suffix) {
    return dialogs().save_file(window(), title, filter, suffix);
}

// Only the Excel export warns when there is nothing to export; the PDF and HTML exports return
// silently.
void ExcelProcessorPTApp::export_excel() {
    if (!current_df_ || display_df_.empty()) {
        dialogs().warning(window(), QStringLiteral("Attenzione"), QStringLiteral("Nessun dato da esportare."));
        return;
    }
    const auto path = ask_export_path(QStringLiteral("Salva come Excel"), QStringLiteral("Excel files (*.xlsx)"),
                                      QStringLiteral("xlsx"));
    if (!path) return;
    try {
        // PtShown pairs the full table with the shown row numbers, so the file holds exactly the
        // rows on screen, in their order.
        export_pt_xlsx(path->toStdString(), PtShown{*current_df_, display_df_});
        dialogs().information(window(), QStringLiteral("Successo"), QStringLiteral("Esportato in %1").arg(*path));
    } catch (const std::exception& e) {
        dialogs().error(window(), QStringLiteral("Errore Excel"), err(e));
    }
}

void ExcelProcessorPTApp::export_pdf() {
    if (!current_df_ || display_df_.empty()) return;
    const auto path =
        ask_export_path(QStringLiteral("Salva come PDF"), QStringLiteral("PDF files (*.pdf)"), QStringLiteral("pdf"));
    if (!path) return;
    try {
        export_pt_pdf(path->toStdString(), PtShown{*current_df_, display_df_});
        dialogs().information(window(), QStringLiteral("Successo"), QStringLiteral("PDF salvato in %1").arg(*path));
    } catch (const std::exception& e) {
        dialogs().error(window(), QStringLiteral("Errore PDF"), err(e));
    }
}

void ExcelProcessorPTApp::export_html() {
    if (!current_df_ || display_df_.empty()) return;
    const auto path =
        ask_export_path(QStringLiteral("Salva come HTML"), QStringLiteral("HTML files (*.html)"), QStringLiteral("html"));
    if (!path) return;
    try {
        export_pt_html(path->toStdString(), PtShown{*current_df_, display_df_});
        dialogs().information(window(), QStringLiteral("Successo"), QStringLiteral("HTML salvato in %1").arg(*path));
    } catch (const std::exception& e) {
        dialogs().error(window(), QStringLiteral("Errore HTML"), err(e));
    }
}

}  // namespace corvane
