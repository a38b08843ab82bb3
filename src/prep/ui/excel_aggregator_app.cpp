/*
 * Reads Table 1 and optionally Table 2 on worker threads together with their loading checks, and
 * builds one checkbox per offered column in each of five operation lists. Applying a join only
 * checks the keys and replaces the offered columns and the preview; df1_ and df2_ stay as read,
 * and the join itself is built again at export. On export the ticks and keys become a
 * ConsolidateChoice; the join and the consolidation run on a worker, and the result is written to
 * a path the user picks. Tables are held as shared_ptr<const Table>, so worker lambdas copy the
 * pointer rather than the table.
 */
#include "prep/ui/excel_aggregator_app.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/dialogs.h"
#include "data/value_text.h"
#include "prep/consolidation.h"
#include "prep/table_load.h"
#include "prep/ui/busy_run.h"
#include "prep/ui/mismatch_report.h"
#include "prep/ui/prep_widgets.h"

namespace corvane {

using namespace prep;
using namespace prep::ui;

namespace {

// Indexed by the List enumerators, so entry Extremes titles the frame that also carries the
// max/min checkboxes.
const char* const kListTitles[5] = {"1. Raggruppa per (Chiavi)", "2. Estremi (Max/Min) su", "3. Somma su",
                                    "4. Conta Valori Unici su", "5. Dettaglio Valori Multipli (>1) su"};

// A table read with its loading checks, made on the worker.
struct LoadedTable {
    // Shared and const, so df1_ or df2_ and later worker lambdas can hold the same table without
    // copying it.
    std::shared_ptr<const Table> table;
    // Each stays empty when its check found nothing; they are shown on the GUI thread after the
    // worker ends, column check first.
    std::optional<Notice> columns, content;
};

}  // namespace

// Only builds widgets; the join frame stays hidden until Table 2 is loaded, the five lists until
// Table 1 is, and export stays disabled until Table 1 exists.
ExcelAggregatorApp::ExcelAggregatorApp(QWidget* window) : ToolApp(window) {
    window->setWindowModality(Qt::ApplicationModal);
    window->resize(1300, 800);
    auto* root = new QVBoxLayout(window);
    root->setContentsMargins(15, 15, 15, 15);

    auto* header = new QHBoxLayout;
    auto* title = make_label(QStringLiteral("📊 Excel Aggregator Pro"), window, QStringLiteral("Helvetica"), 22, true);
    set_role(title, ColorRole::Primary);
    header->addWidget(title);
    header->addStretch(1);
    auto* load1 = make_button(QStringLiteral("📁 Tabella 1 (Main)"), ColorRole::Success, window);
    auto* load2 = make_button(QStringLiteral("📁 Tabella 2 (Opz.)"), ColorRole::Info, window);
    for (auto* b : {load1, load2}) {
        b->setCursor(Qt::PointingHandCursor);
        header->addWidget(b);
    }
    root->addLayout(header);

    file_label_ = make_label(QStringLiteral("Nessun file caricato"), window, QStringLiteral("Helvetica"), 10, false, true);
    file_label_->setStyleSheet(QStringLiteral("color: grey;"));
    root->addWidget(file_label_);

    join_frame_ = new QGroupBox(QStringLiteral("🔗 Join delle Tabelle"), window);
    auto* join_layout = new QHBoxLayout(join_frame_);
    join_layout->addWidget(make_label(QStringLiteral("Chiave Tabella 1:"), join_frame_));
    join_key1_var_ = new QComboBox(join_frame_);
    join_key1_var_->setMinimumWidth(chars_wide(join_key1_var_, 30));
    join_layout->addWidget(join_key1_var_);
    join_layout->addWidget(make_label(QStringLiteral("Chiave Tabella 2:"), join_frame_));
    join_key2_var_ = new QComboBox(join_frame_);
    join_key2_var_->setMinimumWidth(chars_wide(join_key2_var_, 30));
    join_layout->addWidget(join_key2_var_);
    auto* apply = make_button(QStringLiteral("Applica Join"), ColorRole::Warning, join_frame_);
    join_layout->addWidget(apply);
    join_layout->addStretch(1);
    join_frame_->hide();
    root->addWidget(join_frame_);

    auto* split = new QSplitter(Qt::Horizontal, window);
    auto* left = new QWidget(split);
    auto* left_layout = new QVBoxLayout(left);
    left_layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(left);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* column = new QWidget;
    auto* column_layout = new QVBoxLayout(column);
    // i runs through the List enumerators, so frames_[Extremes] (index 1) is the only frame given
    // the Massimo/Minimo row above its list.
    for (int i = 0; i < 5; ++i) {
        frames_[i] = new QGroupBox(QString::fromUtf8(kListTitles[i]), column);
        auto* frame_layout = new QVBoxLayout(frames_[i]);
        if (i == Extremes) {
            do_max_var_ = new QCheckBox(QStringLiteral("Massimo"), frames_[i]);
            do_max_var_->setChecked(true);
            set_role(do_max_var_, ColorRole::Success);
            do_min_var_ = new QCheckBox(QStringLiteral("Minimo"), frames_[i]);
            set_role(do_min_var_, ColorRole::Warning);
            auto* extremes = new QHBoxLayout;
            extremes->addWidget(do_max_var_);
            extremes->addWidget(do_min_var_);
            extremes->addStretch(1);
            frame_layout->addLayout(extremes);
        }
        // The list has its own layout so populate_selection_widgets can empty and refill it
        // without touching the max/min row.
        lists_[i] = new QVBoxLayout;
        frame_layout->addLayout(lists_[i]);
        frames_[i]->hide();
        column_layout->addWidget(frames_[i]);
    }
    column_layout->addStretch(1);
    scroll->setWidget(column);
    left_layout->addWidget(scroll, 1);
    process_button_ = make_button(QStringLiteral("🚀 ELABORA ED ESPORTA"), ColorRole::Primary, left);
    process_button_->setStyleSheet(process_button_->styleSheet() + QStringLiteral("QPushButton { padding: 15px; }"));
    process_button_->setEnabled(false);
    left_layout->addWidget(process_button_);

    auto* preview_frame = new QGroupBox(QStringLiteral("Anteprima Dati (Prime 10 righe)"), split);
    auto* preview_layout = new QVBoxLayout(preview_frame);
    preview_ = new QTableWidget(preview_frame);
    preview_->verticalHeader()->setVisible(false);
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    preview_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Enough height for the header plus about 15 rows of 24 pixels.
    preview_->setMinimumHeight(preview_->horizontalHeader()->sizeHint().height() + 15 * 24);
    preview_layout->addWidget(preview_);
    split->addWidget(left);
    split->addWidget(preview_frame);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 2);
    split->setSizes({430, 860});
    root->addWidget(split, 1);

    connect(load1, &QPushButton::clicked, this, [this] { load_file(1); });
    connect(load2, &QPushButton::clicked, this, [this] { load_file(2); });
    connect(apply, &QPushButton::clicked, this, [this] { apply_join(); });
    connect(process_button_, &QPushButton::clicked, this, [this] { process_and_export(); });
}

// Cancelling the file dialog returns with every table and widget unchanged.
void ExcelAggregatorApp::load_file(int table_num) {
    const auto path = dialogs().open_file(window(), QStringLiteral("Seleziona Tabella %1 (Excel)").arg(table_num),
                                          QStringLiteral("Excel files (*.xlsx *.xls)"));
    if (!path) return;
    load_path(table_num, *path);
}

void ExcelAggregatorApp::load_path(int table_num, const QString& path) {
    // Only files over 50 MB ask first; a size of 0 for an unknown path goes straight on, so the
    // read reports the failure.
    const double mb = file_size_mb(path.toStdString());
    if (mb > 50.0 &&
        !dialogs().ask_yes_no(window(), QStringLiteral("File Voluminoso"),
                              QStringLiteral("Il file è molto grande (%1 MB). Il caricamento potrebbe richiedere tempo. "
                                             "Continuare?")
                                  .arg(q(fixed(mb, 1))))) {
        refocus(window());
        return;
    }
    std::optional<LoadedTable> loaded;
    try {
        // The reader is built here on the GUI thread, where the single-delivery decision must be
        // taken; the worker lambda gets its own copy.
        const WorkbookRead read(path.toStdString());
        // Both loading checks also run on the worker, so large tables do not stall the window
        // while being scanned.
        loaded = run_busy<LoadedTable>(window(), QStringLiteral("Lettura della Tabella %1...").arg(table_num),
                                       [read, table_num] {
                                           LoadedTable l{std::make_shared<const Table>(read()), {}, {}};
                                           l.columns = validate_columns(*l.table, table_num);
                                           l.content = validate_data_content(*l.table, table_num);
                                           return l;
                                       });
    } catch (const AccessDenied& e) {
        // Both catch arms produce the same text; only the box title differs, so AccessDenied must
        // be caught before std::exception. run_busy rethrows the worker's exception with its
        // original type.
        dialogs().error(window(), QStringLiteral("Errore Accesso"),
                        QString::fromStdString(read_failure_text(ReadingTool::Aggregator, path.toStdString(), e)));
    } catch (const std::exception& e) {
        dialogs().error(window(), QStringLiteral("Errore Caricamento"),
                        QString::fromStdString(read_failure_text(ReadingTool::Aggregator, path.toStdString(), e)));
    }
    // Reached after a cancel, where run_busy gave nullopt, or after an error box; the tables
    // loaded earlier stay as they were.
    if (!loaded) {
        refocus(window());
        return;
    }
    if (loaded->columns) show_notice(window(), *loaded->columns);
    if (loaded->content) show_notice(window(), *loaded->content);

    // A reload of either table replaces the pointer; a worker still holding the old one keeps it
    // alive until it ends.
    if (table_num == 1) {
        df1_ = loaded->table;
        file_path1_ = path;
        columns1_ = df1_->column_names();
    } else {
        df2_ = loaded->table;
        file_path2_ = path;
        columns2_ = df2_->column_names();
        join_frame_->show();
    }
    // A new table undoes an earlier join: the offered columns are Table 1's again.
    columns_active_ = columns1_;
    // Runs on every load but does nothing until Table 2 exists.
    refill_key_lists();
    update_file_label();
    // If Table 2 is loaded first, the lists stay hidden and export stays disabled until Table 1
    // arrives.
    if (df1_) {
        populate_selection_widgets();
        process_button_->setEnabled(true);
        update_preview();
    }
    dialogs().information(window(), QStringLiteral("Caricato"),
                          QStringLiteral("Tabella %1 caricata con successo!").arg(table_num));
    refocus(window());
}

void ExcelAggregatorApp::refill_key_lists() {
    if (!df2_) return;
    // Keeps the earlier choice when that name is still present; otherwise findText gives -1 and
    // the box has no selection, so an empty key is passed to the join check.
    auto refill = [](QComboBox* box, const std::vector<std::string>& names) {
        const QString chosen = box->currentText();
        box->clear();
        for (const auto& n : names) box->addItem(q(n));
        box->setCurrentIndex(box->findText(chosen));
    };
    refill(join_key1_var_, columns1_);
    refill(join_key2_var_, columns2_);
}

// Example: both tables loaded gives "T1: a.xlsx | T2: b.xlsx"; Table 2 alone gives "T1: --- | T2:
// b.xlsx".
void ExcelAggregatorApp::update_file_label() {
    QString text = QStringLiteral("T1: %1").arg(df1_ ? QFileInfo(file_path1_).fileName() : QStringLiteral("---"));
    if (df2_) text += QStringLiteral(" | T2: %1").arg(QFileInfo(file_path2_).fileName());
    file_label_->setText(text);
    file_label_->setStyleSheet(QStringLiteral("color: %1;").arg(role_color(ColorRole::Info).name()));
}

void ExcelAggregatorApp::apply_join() {
    // Without both tables the button does nothing and shows no box.
    if (!df1_ || !df2_) return;
    const std::string k1 = join_key1_var_->currentText().toStdString();
    const std::string k2 = join_key2_var_->currentText().toStdString();
    try {
        // Copies of the shared pointers keep both tables alive on the worker even if a load
        // replaces df1_ or df2_ meanwhile.
        const auto t1 = df1_, t2 = df2_;
        auto check = run_busy<JoinCheck>(window(), QStringLiteral("Verifica delle chiavi..."),
                                         [t1, t2, k1, k2] { return check_join(*t1, *t2, k1, k2); });
        // A cancelled check leaves the offered columns and preview as they were.
        if (!check) {
            refocus(window());
            return;
        }
        // Only the offered columns change; the ticks set before are lost because every list is
        // rebuilt.
        columns_active_ = check->columns_active;
        populate_selection_widgets();
        // The check's own joined rows replace Table 1's first rows in the preview.
        update_preview(&check->preview);
        // perfect() is true only when neither side has a key missing from the other; otherwise the
        // one-sided keys go to the report window instead of the notice.
        if (!check->perfect()) {
            show_mismatch_report(check->only_t1, check->only_t2, k1, k2, check->stats);
        } else {
            show_notice(window(), join_applied_notice(check->stats));
        }
    } catch (const StopError& e) {
        show_stop(window(), e);
    } catch (const std::exception& e) {
        dialogs().error(window(), QStringLiteral("Errore Join"),
                        QStringLiteral("Errore durante il collegamento: %1").arg(QString::fromUtf8(e.what())));
    }
    refocus(window());
}

void ExcelAggregatorApp::show_mismatch_report(const std::vector<std::string>& only_t1,
                                              const std::vector<std::string>& only_t2, const std::string& k1,
                                              const std::string& k2, const KeyStats& stats) {
    // QPointer is null when the earlier report was closed, since WA_DeleteOnClose destroyed it; an
    // open one is replaced.
    if (report_) report_->deleteLater();
    report_ = new MismatchReport(window(), only_t1, only_t2, k1, k2, stats);
    report_->setAttribute(Qt::WA_DeleteOnClose);
    report_->show();
}

// Every list is rebuilt from columns_active_, so ticks made before a load or a join are dropped.
void ExcelAggregatorApp::populate_selection_widgets() {
    for (int i = 0; i < 5; ++i) {
        frames_[i]->show();
        clear_layout(lists_[i]);
        vars_[i].clear();
        for (const auto& name : columns_active_) {
            auto* box = new QCheckBox(q(name), frames_[i]);
            lists_[i]->addWidget(box);
            vars_[i].emplace_back(name, box);
        }
    }
}

void ExcelAggregatorApp::update_preview(const Table* joined_preview) {
    // Falls back to Table 1's first rows; with no Table 1 the view is emptied.
    const Table* shown = joined_preview ? joined_preview : df1_.get();
    if (!shown) {
        preview_->clear();
        preview_->setRowCount(0);
        preview_->setColumnCount(0);
        return;
    }
    fill_table_view(preview_, *shown, 10, 80, true);
}

// Names come back in columns_active_ order, whatever order the boxes were ticked in.
std::vector<std::string> ExcelAggregatorApp::ticked(List list) const {
    std::vector<std::string> out;
    for (const auto& [name, box] : vars_[list])
        if (box->isChecked()) out.push_back(name);
    return out;
}

// Checks run in order: the choice first, then the keys only when Table 2 is loaded; either throws
// StopError before any worker starts.
void ExcelAggregatorApp::process_and_export() {
    if (!df1_) return;
    ConsolidateChoice choice;
    choice.group = ticked(Group);
    choice.extremes = ticked(Extremes);
    choice.sum = ticked(Sum);
    choice.unique = ticked(Unique);
    choice.multi = ticked(Multi);
    choice.do_max = do_max_var_->isChecked();
    choice.do_min = do_min_var_->isChecked();
    // Without Table 2 both keys stay empty and the working table is Table 1 alone.
    const std::string k1 = df2_ ? join_key1_var_->currentText().toStdString() : std::string();
    const std::string k2 = df2_ ? join_key2_var_->currentText().toStdString() : std::string();
    try {
        check_consolidate_choice(choice);
        if (df2_) check_join_keys(k1, k2);
        const auto t1 = df1_, t2 = df2_;
        JoinKind kind = JoinKind::Left;
        if (t2) {
            // Counts Table 1 keys with no match in Table 2; a nonzero count asks the user, and
            // answering no makes the join inner instead of left.
            auto unmatched = run_busy<std::size_t>(window(), QStringLiteral("Verifica delle chiavi..."),
                                                   [t1, t2, k1, k2] { return unmatched_t1_keys(*t1, *t2, k1, k2); });
            // A cancelled count stops the export before any consolidation runs.
            if (!unmatched) return refocus(window());
            if (*unmatched > 0 &&
                !dialogs().ask_yes_no(window(), QStringLiteral("Join Incompleto"), q(incomplete_join_question(*unmatched))))
                kind = JoinKind::Inner;
        }
        // The working table and its consolidation are built together on the worker; only a shared
        // pointer to the result comes back to the GUI thread.
        auto result = run_busy<std::shared_ptr<const Table>>(
            window(), QStringLiteral("Elaborazione in corso..."), [t1, t2, k1, k2, kind, choice] {
                const Table work = working_table(*t1, t2.get(), k1, k2, kind);
                return std::make_shared<const Table>(consolidate(work, choice));
            });
        if (!result) return refocus(window());
        // The suggested file name is derived from Table 1's path.
        const auto path = dialogs().save_file(window(), QStringLiteral("Salva file consolidato"),
                                              QStringLiteral("Excel files (*.xlsx)"), QStringLiteral("xlsx"),
                                              q(consolidated_file_name(file_path1_.toStdString())));
        if (!path) return refocus(window());
        // The write lambda captures its own copies of the result pointer and the target path.
        const auto table = *result;
        const std::string target = path->toStdString();
        write_and_offer_open(window(), *path, QStringLiteral("Successo"),
                             QStringLiteral("File salvato e allineato al centro in:\n%1\n\nVuoi aprire il file?").arg(*path),
                             [table, target] { write_consolidated_xlsx(target, *table); });
    } catch (const StopError& e) {
        show_stop(window(), e);
    } catch (const std::exception& e) {
        // Any other failure is turned into the processing stop box.
        show_stop(window(), processing_error(e.what()));
    }
    refocus(window());
}

}  // namespace corvane
