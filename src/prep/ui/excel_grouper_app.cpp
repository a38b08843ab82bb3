/*
 * Builds the aggregator window and drives it from loading a workbook to saving the grouped result.
 * The window holds two checkbox columns (group and max), a sum-field combobox, the start-ID and
 * operation-ID fields, one value entry per drug, and a text preview. load_excel hands a chosen
 * path to load_path, which reads and normalises the workbook on the busy runner. It stores the
 * table in df_ and then rebuilds the combobox, checkboxes, preview and drug rows from its columns.
 * process_data snapshots those widgets into a GrouperChoice, runs group_dispensing on the busy
 * runner, previews the result and, if a save path is chosen, writes it. A file must be loaded
 * first; otherwise process_data only warns.
 */
#include "prep/ui/excel_grouper_app.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common/dialogs.h"
#include "dataset/dataset_rules.h"
#include "prep/grouper.h"
#include "prep/table_load.h"
#include "prep/ui/busy_run.h"
#include "prep/ui/prep_widgets.h"

namespace corvane {

using namespace prep;
using namespace prep::ui;

// Every widget is parented to the window, a group box or a layout's widget, so Qt deletes them
// with the window; the members only keep pointers for later calls.
ExcelGrouperApp::ExcelGrouperApp(QWidget* window) : ToolApp(window) {
    window->resize(900, 900);
    auto* root = new QVBoxLayout(window);
    root->setContentsMargins(20, 20, 20, 20);

    auto* load_box = new QGroupBox(QStringLiteral("Caricamento e Selezione"), window);
    auto* load_layout = new QVBoxLayout(load_box);
    auto* load = make_button(QStringLiteral("📂 Carica file Excel"), ColorRole::Primary, load_box, 30);
    load_layout->addWidget(load, 0, Qt::AlignLeft);
    file_label_ = make_label(QStringLiteral("Nessun file caricato"), load_box);
    set_role(file_label_, ColorRole::Secondary);
    load_layout->addWidget(file_label_);

    // The scroll area has a fixed 200 px height and an always-on vertical bar, so a workbook with
    // many columns scrolls instead of growing the window; rebuild_checkboxes fills its two
    // columns.
    check_area_ = new QScrollArea(load_box);
    check_area_->setFixedHeight(200);
    check_area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    check_area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The second selector reaches the viewport's content widget, so the dark background also shows
    // behind the checkbox lists and not only around the frame.
    check_area_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: #2b3e50; }"));
    check_content_ = new QWidget;
    auto* columns = new QHBoxLayout(check_content_);
    auto* group_box = new QGroupBox(QStringLiteral("Raggruppa per (es. code, dos)"), check_content_);
    set_role(group_box, ColorRole::Info);
    group_list_ = new QVBoxLayout(group_box);
    auto* max_box = new QGroupBox(QStringLiteral("Prendi Massimo di (es. ddn, sex, drug_id)"), check_content_);
    set_role(max_box, ColorRole::Warning);
    max_list_ = new QVBoxLayout(max_box);
    // An equal stretch of 1 gives both lists half the width each, and AlignTop keeps the shorter
    // list pinned to the top.
    columns->addWidget(group_box, 1, Qt::AlignTop);
    columns->addWidget(max_box, 1, Qt::AlignTop);
    // The content follows the scroll area's width as the window is resized.
    check_area_->setWidgetResizable(true);
    check_area_->setWidget(check_content_);
    load_layout->addWidget(check_area_);

    auto* sum_label = make_label(QStringLiteral("Σ Campo da sommare (es. mg):"), load_box);
    set_role(sum_label, ColorRole::Success);
    load_layout->addWidget(sum_label);
    sum_var_ = new QComboBox(load_box);
    // Wide enough for about 30 average characters of the combobox font, so long column names stay
    // readable.
    sum_var_->setMinimumWidth(chars_wide(sum_var_, 30));
    load_layout->addWidget(sum_var_, 0, Qt::AlignLeft);
    auto* run = make_button(QStringLiteral("▶ Esegui Elaborazione e Salva"), ColorRole::Success, load_box, 40);
    load_layout->addWidget(run, 0, Qt::AlignLeft);
    root->addWidget(load_box);

    auto* params = new QGroupBox(QStringLiteral("Parametri Aggiuntivi"), window);
    auto* grid = new QGridLayout(params);
    grid->addWidget(make_label(QStringLiteral("ID Iniziale (num):"), params), 0, 0);
    // The start ID stays plain text; process_data copies it unparsed into choice.start_id.
    start_id_var_ = new QLineEdit(QStringLiteral("1"), params);
    grid->addWidget(start_id_var_, 0, 1);
    grid->addWidget(make_label(QStringLiteral("ID Operazione (str):"), params), 1, 0);
    id_oper_var_ = new QLineEdit(QStringLiteral("OP_001"), params);
    grid->addWidget(id_oper_var_, 1, 1);
    grid->addWidget(make_label(QStringLiteral("Mappatura PDD:"), params), 2, 0, Qt::AlignTop);
    auto* pdd_side = new QVBoxLayout;
    // Empty family, 8 pt, not bold, italic.
    pdd_side->addWidget(make_label(QStringLiteral("(DRUG_ID -> VALORE PDD)"), params, {}, 8, false, true));
    auto* pdd_area = new QScrollArea(params);
    pdd_area->setFixedHeight(120);
    pdd_area->setWidgetResizable(true);
    pdd_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* pdd_content = new QWidget;
    pdd_list_ = new QVBoxLayout(pdd_content);
    // AlignTop keeps a short drug list at the top of the 120 px area instead of spreading the rows
    // out.
    pdd_list_->setAlignment(Qt::AlignTop);
    pdd_area->setWidget(pdd_content);
    pdd_side->addWidget(pdd_area);
    grid->addLayout(pdd_side, 2, 1);
    grid->setColumnStretch(1, 1);
    root->addWidget(params);

    auto* preview_box = new QGroupBox(QStringLiteral("Anteprima Dati"), window);
    auto* preview_layout = new QVBoxLayout(preview_box);
    preview_ = new QPlainTextEdit(preview_box);
    preview_->setReadOnly(true);
    preview_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The Monospace style hint lets Qt pick another fixed-width font when Consolas is absent, so
    // the preview text keeps its column alignment.
    QFont mono(QStringLiteral("Consolas"), 9);
    mono.setStyleHint(QFont::Monospace);
    preview_->setFont(mono);
    // Room for 10 text lines plus 12 px for the frame, matching the "first 10 rows" preview that
    // process_data shows.
    preview_->setMinimumHeight(QFontMetrics(mono).lineSpacing() * 10 + 12);
    preview_layout->addWidget(preview_);
    root->addWidget(preview_box, 1);

    // `this` is the connection context, so the lambdas are disconnected once the app object is
    // destroyed.
    connect(load, &QPushButton::clicked, this, [this] { load_excel(); });
    connect(run, &QPushButton::clicked, this, [this] { process_data(); });
}

void ExcelGrouperApp::load_excel() {
    // An empty optional means no file was chosen, and nothing changes.
    const auto path = dialogs().open_file(window(), QStringLiteral("Apri file Excel"),
                                          QStringLiteral("Excel files (*.xlsx *.xls)"));
    if (!path) return;
    load_path(*path);
}

// The preview is cleared first, so after a failed read it stays empty while df_ and the widgets
// still describe the previous file.
void ExcelGrouperApp::load_path(const QString& path) {
    preview_->clear();
    try {
        // Building the reader can throw straight into the catch below; the lambda captures it by
        // value for the busy runner.
        const WorkbookRead read(path.toStdString());
        auto table = run_busy<std::shared_ptr<const Table>>(window(), QStringLiteral("Lettura del file..."), [read] {
            Table t = read();
            // normalize_columns runs before the table is frozen as const, so every later use sees
            // the normalised column names.
            normalize_columns(t);
            return std::make_shared<const Table>(std::move(t));
        });
        // An empty result returns without touching df_ or any widget, and also skips the refocus
        // at the end.
        if (!table) return;
        df_ = *table;
        // The required-columns notice is shown on every successful load, before the widgets are
        // rebuilt.
        show_notice(window(), required_columns_notice(*df_));
        file_label_->setText(QStringLiteral("File caricato: %1").arg(QFileInfo(path).fileName()));
        set_role(file_label_, ColorRole::Success);

        // The previous sum choice is kept if the new file has a column of that name. For example,
        // "mg" with new columns [code, mg] gives index 1; with [code, dose] findText gives -1, so
        // the combobox has no selection and currentText is empty.
        const QString chosen = sum_var_->currentText();
        sum_var_->clear();
        for (const auto& name : df_->column_names()) sum_var_->addItem(q(name));
        const int keep = sum_var_->findText(chosen);
        sum_var_->setCurrentIndex(keep);
        // This must follow the assignment to df_, because rebuild_checkboxes and update_pdd_ui
        // read the new table.
        rebuild_checkboxes();
        preview_->setPlainText(q(grouper_preview(*df_)));
        update_pdd_ui();
    } catch (const std::exception& e) {
        dialogs().error(window(), QStringLiteral("Errore"),
                        QString::fromStdString(read_failure_text(ReadingTool::Grouper, path.toStdString(), e)));
    }
    refocus(window());
}

// Makes two checkboxes per column in table order, one in each list. Adding them to the layouts
// reparents them into the group boxes.
void ExcelGrouperApp::rebuild_checkboxes() {
    clear_layout(group_list_);
    clear_layout(max_list_);
    // clear_layout only schedules the old checkboxes for deletion, so the pointer lists must be
    // emptied at the same time to avoid reading them later.
    check_vars_group_.clear();
    check_vars_max_.clear();
    for (const auto& name : df_->column_names()) {
        auto* g = new QCheckBox(q(name));
        group_list_->addWidget(g);
        check_vars_group_.emplace_back(name, g);
        auto* m = new QCheckBox(q(name));
        max_list_->addWidget(m);
        check_vars_max_.emplace_back(name, m);
    }
}

// Works with or without a loaded table. If there is no table or pdd_drugs finds nothing, a red
// label replaces the rows and pdd_entries_ stays empty, so process_data sends no entries.
void ExcelGrouperApp::update_pdd_ui() {
    clear_layout(pdd_list_);
    pdd_entries_.clear();
    const auto drugs = df_ ? pdd_drugs(*df_) : std::nullopt;
    if (!drugs) {
        auto* none = make_label(QStringLiteral("Colonna 'drug_id' non trovata"), nullptr);
        set_role(none, ColorRole::Danger);
        pdd_list_->addWidget(none);
        return;
    }
    // One row per drug: a label fixed at 25 characters so the entries line up, and an entry
    // prefilled with "0.00".
    for (const auto& drug : *drugs) {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* label = make_label(q(drug + ":"), row);
        label->setFixedWidth(chars_wide(label, 25));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        auto* entry = new QLineEdit(QStringLiteral("0.00"), row);
        entry->setFixedWidth(chars_wide(entry, 10));
        layout->addWidget(label);
        layout->addWidget(entry);
        layout->addStretch(1);
        pdd_list_->addWidget(row);
        pdd_entries_.emplace_back(drug, entry);
    }
}

// Without a table it warns, refocuses and returns before reading any widget.
void ExcelGrouperApp::process_data() {
    if (!df_) {
        dialogs().warning(window(), QStringLiteral("Attenzione"), QStringLiteral("Devi prima caricare un file Excel."));
        refocus(window());
        return;
    }
    // The choice is snapshotted from the widgets on the UI thread, so the worker lambda only
    // touches plain data.
    GrouperChoice choice;
    for (const auto& [name, box] : check_vars_group_)
        if (box->isChecked()) choice.group.push_back(name);
    for (const auto& [name, box] : check_vars_max_)
        if (box->isChecked()) choice.max.push_back(name);
    // This is empty when the combobox has no selection, for example after a reload whose columns
    // lack the previous sum field.
    choice.sum = sum_var_->currentText().toStdString();
    choice.start_id = start_id_var_->text().toStdString();
    choice.id_oper = id_oper_var_->text().toStdString();
    for (const auto& [drug, entry] : pdd_entries_) choice.pdd_entries.emplace_back(drug, entry->text().toStdString());

    // This handler covers every std::exception other than StopError, including open failures
    // thrown by write_and_offer_open.
    auto processing_error = [this](const std::exception& e) {
        dialogs().error(window(), QStringLiteral("Errore di Elaborazione"),
                        QStringLiteral("Si è verificato un errore durante l'aggregazione/trasformazione:\n%1")
                            .arg(QString::fromUtf8(e.what())));
    };
    try {
        // The worker holds its own reference to the table, so the table stays alive for the run
        // whatever happens to df_.
        const auto df = df_;
        auto result = run_busy<GrouperResult>(window(), QStringLiteral("Aggregazione in corso..."),
                                              [df, choice] { return group_dispensing(*df, choice); });
        // An empty result shows nothing and saves nothing.
        if (result) {
            // A drug-value warning from the grouping is shown before the preview and the save
            // dialog.
            if (result->pdd_warning) show_notice(window(), *result->pdd_warning);
            preview_->setPlainText(QStringLiteral("Anteprima del risultato ELABORATO (prime 10 righe):\n\n") +
                                   q(grouper_preview(result->table)));
            const auto path = dialogs().save_file(window(), QStringLiteral("Salva risultato elaborato come"),
                                                  QStringLiteral("Excel files (*.xlsx)"), QStringLiteral("xlsx"));
            if (path) {
                // The result table is moved into a shared const table that the writer lambda owns
                // for the save.
                auto table = std::make_shared<const Table>(std::move(result->table));
                const std::string target = path->toStdString();
                write_and_offer_open(window(), *path, QStringLiteral("Successo"),
                                     QStringLiteral("File salvato correttamente:\n%1\n\nVuoi aprire il file?").arg(*path),
                                     [table, target] { write_grouper_xlsx(target, *table); });
            }
        }
    } catch (const StopError& e) {
        show_stop(window(), e);
    } catch (const std::exception& e) {
        processing_error(e);
    }
    refocus(window());
}

}  // namespace corvane
