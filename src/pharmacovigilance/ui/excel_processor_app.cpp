/*
 * Builds the ADR analysis window and runs its cycle: a file is read into current_df_, and every
 * change of the search fields or of the excluded set rebuilds an AdrResult through process_data.
 * display_table then replaces the result table with a new QTableWidget colored by row category.
 * Typing is debounced by DelayedSearch and gated by adr_edit_schedules against last_search_state_.
 * The result kept in last_result_ is what double-click removal and the three exports read.
 */
#include "pharmacovigilance/ui/excel_processor_app.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/dialogs.h"
#include "pharmacovigilance/adr_export_values.h"
#include "pharmacovigilance/adr_exports.h"
#include "pharmacovigilance/adr_file.h"
#include "pharmacovigilance/ui/delayed_search.h"
#include "pharmacovigilance/ui/pv_widgets.h"

namespace corvane {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// One color string per term field, in field order; the constructor indexes it with each index of
// search_vars_, so search_vars_ must not hold more than three fields.
constexpr const char* kTermColors[3] = {"#5bc0de", "#f0ad4e", "#5cb85c"};

}  // namespace

ExcelProcessorApp::ExcelProcessorApp(QWidget* window) : ToolApp(window) {
    window->setWindowTitle(QStringLiteral("Excel Data Processor - v1.0"));
    window->resize(1400, 800);
    // do_search runs when the typing timer fires.
    search_job_ = new DelayedSearch(this, [this] { do_search(); });

    auto* root = new QVBoxLayout(window);
    root->setContentsMargins(20, 20, 20, 20);

    auto* header = new QHBoxLayout;
    header->addWidget(make_label(QStringLiteral("Analisi Segnalazioni ADR"), window, 18, true));
    header->addStretch(1);
    auto* load = make_button(QStringLiteral("Carica File Excel"), ColorRole::Primary, window);
    header->addWidget(load);
    root->addLayout(header);

    file_label_ = make_label(QStringLiteral("Nessun file caricato"), window, 10, false, true);
    root->addWidget(file_label_);

    auto* search = make_frame(QStringLiteral("Ricerca ADR (min. 4 caratteri)"), window);
    auto* search_layout = new QVBoxLayout(search);
    auto* global_row = new QHBoxLayout;
    global_row->addWidget(make_label(QStringLiteral("Filtro Globale:"), search, 10, true));
    global_search_var_ = make_entry(search);
    global_row->addWidget(global_search_var_, 1);
    search_layout->addLayout(global_row);
    auto* terms_row = new QHBoxLayout;
    for (std::size_t i = 0; i < search_vars_.size(); ++i) {
        search_vars_[i] = make_entry(search, QString::fromLatin1(kTermColors[i]), true);
        terms_row->addWidget(search_vars_[i], 1);
    }
    auto* reset = make_button(QStringLiteral("Resetta Ricerca"), ColorRole::Secondary, search);
    terms_row->addWidget(reset);
    search_layout->addLayout(terms_row);
    auto* note = make_label(QStringLiteral("* Doppio click su una riga per rimuoverla manualmente"), search, 9, false, true);
    note->setStyleSheet(QStringLiteral("color: grey;"));
    search_layout->addWidget(note);
    root->addWidget(search);

    table_area_ = new QVBoxLayout;
    table_area_->addWidget(make_empty_table(window));
    root->addLayout(table_area_, 1);

    auto* exports = make_frame(QStringLiteral("Esportazione Risultati"), window);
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
    connect(reset, &QPushButton::clicked, this, [this] { reset_search(); });
    connect(excel, &QPushButton::clicked, this, [this] { export_excel(); });
    connect(pdf, &QPushButton::clicked, this, [this] { export_pdf(); });
    connect(html, &QPushButton::clicked, this, [this] { export_html(); });
    connect(global_search_var_, &QLineEdit::textChanged, this, [this] { on_search_change(); });
    for (auto* e : search_vars_) connect(e, &QLineEdit::textChanged, this, [this] { on_search_change(); });
}

void ExcelProcessorApp::load_file() {
    const auto path = dialogs().open_file(window(), QStringLiteral("Seleziona file Excel"),
                                          QStringLiteral("Excel files (*.xlsx *.xls *.csv)"));
    if (!path) return;
    load_path(*path);
}

void ExcelProcessorApp::load_path(const QString& path) {
    // The label shows the path before reading, so it names the file even when reading fails.
    file_label_->setText(QStringLiteral("File: %1").arg(path));
    try {
        // current_df_ changes only if read_adr_file returns; a throw from process_data after that
        // leaves the new data in place and reaches the same error box.
        current_df_ = read_adr_file(path.toStdString());
        process_data();
    } catch (const std::exception& e) {
        dialogs().error(window(), QStringLiteral("Errore"),
                        QStringLiteral("Impossibile leggere il file:\n%1").arg(QString::fromUtf8(e.what())));
    }
}

void ExcelProcessorApp::reset_search() {
    // These clears are not signal-blocked, so each emits textChanged and may schedule a search;
    // excluded_adrs_ is emptied so manually removed ADRs come back.
    global_search_var_->clear();
    for (auto* e : search_vars_) e->clear();
    excluded_adrs_.clear();
    if (current_df_) {
        process_data();
        search_job_->cancel();  // the refresh just made already shows the empty fields
    }
}

AdrSearch ExcelProcessorApp::current_search() const {
    AdrSearch s;
    s.global = global_search_var_->text().toStdString();
    // The loop indexes three fields, matching the three term entries and kTermColors.
    for (std::size_t i = 0; i < 3; ++i) s.terms[i] = search_vars_[i]->text().toStdString();
    s.excluded = excluded_adrs_;
    return s;
}

void ExcelProcessorApp::on_search_change() {
    // Before a file is loaded, edits schedule nothing.
    if (!current_df_) return;
    const AdrSearch s = current_search();
    // adr_edit_schedules weighs the new search state, whether every field is empty, and
    // last_search_state_; an edit it rejects does not restart the timer, so an earlier schedule
    // still fires.
    if (adr_edit_schedules(adr_search_state(s.global, s.terms), adr_all_empty(s.global, s.terms), last_search_state_))
        search_job_->schedule();
}

void ExcelProcessorApp::do_search() {
    search_job_->cancel();
    // Rebuilding the table can move the keyboard focus away from the field being typed in; the
    // wrapper puts it and the cursor back.
    refresh_keeping_focus(window(), [this] {
        try {
            // Errors other than AdrMissingRankColumn surface here in an error box instead of
            // escaping the timer callback.
            process_data();
        } catch (const std::exception& e) {
            dialogs().error(window(), QStringLiteral("Errore"), QString::fromUtf8(e.what()));
        }
    });
}

void ExcelProcessorApp::process_data() {
    if (!current_df_) return;
    AdrResult result;
    try {
        // current_search reads the fields as they are now, not as they were at the edit that
        // scheduled this run.
        result = build_adr_result(*current_df_, current_search());
    } catch (const AdrMissingRankColumn& e) {
        dialogs().error(window(), QStringLiteral("Errore"), QString::fromUtf8(e.what()));
        return;
    }
    display_table(std::move(result));
}

void ExcelProcessorApp::display_table(AdrResult result) {
    // last_result_ is stored before the widgets are built, so the exports and double-click removal
    // read the same result the new table shows.
    last_result_ = std::move(result);
    const AdrResult& r = *last_result_;
    const auto columns = r.columns();
    // The object name is cleared first so a later findChild no longer finds the placeholder while
    // deleteLater is still pending.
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
    // The new table is sized to the result's rows and columns before its items are filled in.
    table_ = make_result_table(window(), static_cast<int>(r.rows.row_count()), static_cast<int>(columns.size()));
    QHeaderView* header = table_->horizontalHeader();
    header->setMinimumSectionSize(100);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        // ADR text columns are left-aligned, stretched and start 300 px wide; the others are
        // centered, user-resizable and 120 px.
        const bool adr = is_adr_text_column(columns[c]);
        auto* item = new QTableWidgetItem(q(columns[c]));
        item->setTextAlignment((adr ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
        table_->setHorizontalHeaderItem(static_cast<int>(c), item);
        header->setSectionResizeMode(static_cast<int>(c), adr ? QHeaderView::Stretch : QHeaderView::Interactive);
        table_->setColumnWidth(static_cast<int>(c), adr ? 300 : 120);
    }
    QFont total_font(QStringLiteral("Helvetica"), 11, QFont::Bold);
    for (std::size_t row = 0; row < r.rows.row_count(); ++row) {
        const AdrCategory category = r.category(row);
        const AdrRowStyle look = screen_style(category);
        // The style colors are passed with their length, so they need no terminating null.
        const QColor bg(QString::fromLatin1(look.background.data(), static_cast<qsizetype>(look.background.size())));
        const QColor fg(QString::fromLatin1(look.text.data(), static_cast<qsizetype>(look.text.size())));
        for (std::size_t c = 0; c < columns.size(); ++c) {
            auto* item = new QTableWidgetItem(q(adr_display_text(r.rows.at(row, c))));
            item->setTextAlignment((is_adr_text_column(columns[c]) ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
            item->setBackground(bg);
            item->setForeground(fg);
            // Each cell carries its row's category tag under Qt::UserRole.
            item->setData(Qt::UserRole, QString::fromLatin1(category_tag(category).data()));
            if (category == AdrCategory::Total) item->setFont(total_font);
            table_->setItem(static_cast<int>(row), static_cast<int>(c), item);
        }
    }
    table_->clearSelection();
    // Row and column -1 leave the new table with no current cell, so nothing is highlighted at
    // start.
    table_->setCurrentCell(-1, -1);
    // The connection is made for each new table; it ends when the old table is deleted.
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { on_row_double_click(row); });
    table_area_->addWidget(table_);
}

void ExcelProcessorApp::on_row_double_click(int row) {
    // Without a result, or on a negative row, the double click is ignored.
    if (!last_result_ || row < 0) return;
    // removable_adr yields nothing for rows it does not allow removing, and then nothing happens.
    const auto adr = removable_adr(*last_result_, static_cast<std::size_t>(row));
    if (!adr) return;
    if (!dialogs().ask_yes_no(window(), QStringLiteral("Conferma Rimozione"),
                              QStringLiteral("Rimuovere definitivamente '%1' dai risultati?").arg(q(*adr))))
        return;
    // The ADR stays excluded from every later result until reset_search empties the set.
    excluded_adrs_.insert(*adr);
    try {
        process_data();
    } catch (const std::exception& e) {
        dialogs().error(window(), QStringLiteral("Errore"), QString::fromUtf8(e.what()));
    }
}

AdrRowStyle ExcelProcessorApp::get_row_style(std::size_t pos) const {
    // Without a result every position gets the export style of the default category.
    return last_result_ ? corvane::get_row_style(*last_result_, pos) : export_style(AdrCategory::Default);
}

std::optional<QString> ExcelProcessorApp::ask_export_path(const QString& title, const QString& filter,
                                                          const QString& suffix) {
    // With no result or zero rows the caller gets nullopt, so the exports below dereference
    // last_result_ only after a path has been returned.
    if (!last_result_ || last_result_->rows.row_count() == 0) {
        dialogs().warning(window(), QStringLiteral("Attenzione"), QStringLiteral("Nessun dato da esportare."));
        return std::nullopt;
    }
    return dialogs().save_file(window(), title, filter, suffix);
}

void ExcelProcessorApp::show_export_error(const QString& kind, const std::exception& e) {
    dialogs().error(window(), QStringLiteral("Errore"),
                    QStringLiteral("Errore durante l'esportazione %1:\n%2").arg(kind, QString::fromUtf8(e.what())));
}

void ExcelProcessorApp::export_excel() {
    const auto path = ask_export_path(QStringLiteral("Salva come Excel"), QStringLiteral("Excel files (*.xlsx)"),
                                      QStringLiteral("xlsx"));
    if (!path) return;
    try {
        // The success box appears only when the export returns without throwing.
        export_adr_xlsx(path->toStdString(), *last_result_);
        dialogs().information(window(), QStringLiteral("Successo"), QStringLiteral("File salvato correttamente:\n%1").arg(*path));
    } catch (const std::exception& e) {
        show_export_error(QStringLiteral("Excel"), e);
    }
}

void ExcelProcessorApp::export_pdf() {
    const auto path =
        ask_export_path(QStringLiteral("Salva come PDF"), QStringLiteral("PDF files (*.pdf)"), QStringLiteral("pdf"));
    if (!path) return;
    try {
        export_adr_pdf(path->toStdString(), *last_result_);
        dialogs().information(window(), QStringLiteral("Successo"), QStringLiteral("File salvato correttamente:\n%1").arg(*path));
    } catch (const std::exception& e) {
        show_export_error(QStringLiteral("PDF"), e);
    }
}

void ExcelProcessorApp::export_html() {
    const auto path =
        ask_export_path(QStringLiteral("Salva come HTML"), QStringLiteral("HTML files (*.html)"), QStringLiteral("html"));
    if (!path) return;
    try {
        export_adr_html(path->toStdString(), *last_result_);
        dialogs().information(window(), QStringLiteral("Successo"), QStringLiteral("File salvato correttamente:\n%1").arg(*path));
    } catch (const std::exception& e) {
        show_export_error(QStringLiteral("HTML"), e);
    }
}

}  // namespace corvane
