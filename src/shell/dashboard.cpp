/*
 * Drives the dashboard. It loads the universal file through a worker with a progress dialog,
 * recomputes the date and short-treatment figures when their settings change, and rebuilds the
 * drug label panel. Its state is process-wide: LOADED_FILE_PATH, DF_GLOBAL, DRUG_ID_MAPPING,
 * DRUG_MAPPING_VARS and the global settings, plus the widgets found by key through ui_widget. A
 * load first snapshots that state, then clears it. A load cancelled in the progress dialog
 * restores the snapshot. Cancelling the file dialog instead leaves the cleared state behind.
 */
#include "shell/dashboard.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>

#include <exception>
#include <map>
#include <memory>
#include <tuple>

#include "common/dialogs.h"
#include "common/progress_dialog.h"
#include "data/progress.h"
#include "common/theme.h"
#include "data/value_text.h"
#include "common/console.h"
#include "dataset/dashboard_figures.h"
#include "dataset/dataset_rules.h"
#include "dataset/filldown.h"
#include "dataset/global_state.h"
#include "shell/ui_widgets.h"
#include "dataset/universal_dataset.h"
#include "dataset/validation.h"

namespace corvane {

namespace {

// Same order as the text arrays in empty_statistics and write_statistics, which pair the two by
// index; "short_treatments" is kept apart because its text depends on the threshold.
const char* const kStatisticsKeys[] = {"hospitals", "drugs", "pdds", "single_delivery", "unique_codes", "total_records"};

// Writes nothing when ui_widget finds no QLabel for the key. The role is applied only when given,
// otherwise the label keeps its current colour.
void write_label(const std::string& key, const QString& text, std::optional<ColorRole> role = std::nullopt) {
    if (auto* label = ui_widget<QLabel>(key)) {
        label->setText(text);
        if (role) set_role(label, *role);
    }
}

void write_label(const std::string& key, const std::string& text, std::optional<ColorRole> role = std::nullopt) {
    write_label(key, QString::fromStdString(text), role);
}

// Does nothing when the key yields no QPlainTextEdit.
void write_preview(const std::string& key, const QString& text) {
    if (auto* area = ui_widget<QPlainTextEdit>(key)) area->setPlainText(text);
}

// Resets the six figures, the short-treatment line and both previews to their empty text in the
// Secondary role. The date labels are left as they are.
void empty_statistics() {
    const StatisticsLabels empty = EmptyStatisticsLabels::make();
    const std::string texts[] = {empty.hospitals,       empty.drugs,        empty.pdds,
                                 empty.single_delivery, empty.unique_codes, empty.total_records};
    for (std::size_t i = 0; i < std::size(kStatisticsKeys); ++i)
        write_label(kStatisticsKeys[i], texts[i], ColorRole::Secondary);
    write_label("short_treatments", EmptyStatisticsLabels::short_treatments(GLOBAL_SHORT_TREAT_THRESHOLD),
                ColorRole::Secondary);
    write_preview("preview_text", {});
    write_preview("preview_text_processed", {});
}

void write_statistics(const StatisticsLabels& s) {
    const std::string texts[] = {s.hospitals, s.drugs, s.pdds, s.single_delivery, s.unique_codes, s.total_records};
    for (std::size_t i = 0; i < std::size(kStatisticsKeys); ++i) write_label(kStatisticsKeys[i], texts[i], ColorRole::Info);
}

// Used when the file dialog is cancelled. The caller has already cleared the globals, so both file
// labels say no file is selected and the drug panel shows its "none" line.
void cancel_path() {
    write_label("loaded_file", QStringLiteral("Nessun file selezionato"), ColorRole::Danger);
    write_label("dashboard_file", QStringLiteral("Nessun file selezionato"), ColorRole::Danger);
    empty_statistics();
    update_drug_mapping_ui(std::vector<std::string>{});
}

// What the dashboard shows before a load, kept so that a cancelled load can put it back.
struct DashboardSnapshot {
    std::optional<std::string> path;
    std::shared_ptr<const Table> table;
    std::map<std::string, std::string> mapping;
    // Key, text and role, so a restore brings back colour as well as text.
    std::vector<std::tuple<std::string, QString, ColorRole>> labels;
    std::vector<std::pair<std::string, QString>> previews;
};

// Every label a load may rewrite, including the date labels, so a cancelled load can put all of
// them back.
const char* const kSnapshotLabels[] = {"loaded_file", "dashboard_file", "hospitals",    "drugs",     "pdds",
                                       "single_delivery", "unique_codes", "total_records", "short_treatments",
                                       "date_min",    "date_max",       "date_proj",    "date_diff"};

DashboardSnapshot take_snapshot() {
    // Copies the globals. Copying the shared_ptr shares the current table instead of duplicating
    // it.
    DashboardSnapshot s{LOADED_FILE_PATH, DF_GLOBAL, DRUG_ID_MAPPING, {}, {}};
    for (const char* key : kSnapshotLabels)
        if (auto* label = ui_widget<QLabel>(key)) s.labels.emplace_back(key, label->text(), widget_role(label));
    for (const char* key : {"preview_text", "preview_text_processed"})
        if (auto* area = ui_widget<QPlainTextEdit>(key)) s.previews.emplace_back(key, area->toPlainText());
    return s;
}

// Globals are restored before the widgets, and DRUG_ID_MAPPING before the panel rebuild, because
// the rebuild fills each entry from that map. With a table it rebuilds from DF_GLOBAL; without one
// it shows the "none" line.
void restore_snapshot(const DashboardSnapshot& s) {
    LOADED_FILE_PATH = s.path;
    DF_GLOBAL = s.table;
    DRUG_ID_MAPPING = s.mapping;
    for (const auto& [key, text, role] : s.labels) write_label(key, text, role);
    for (const auto& [key, text] : s.previews) write_preview(key, text);
    if (DF_GLOBAL) update_drug_mapping_ui();
    else update_drug_mapping_ui(std::vector<std::string>{});
}

// Everything a load computes, off the window's thread.
struct LoadedDataset {
    UniversalDataset data;
    std::string per_drug_preview, processed_preview;
    std::vector<std::string> ids;
    std::optional<std::string> drug_column;
    StatisticsLabels statistics;
    std::optional<DateLabels> dates;
    std::optional<std::string> short_treatments;
};

// Runs the fill-down step on the file before it is read, then computes every figure the window
// will show. Failures of the date or short-treatment figures are logged and leave those fields
// empty, so the load still succeeds. Any other exception leaves this function.
LoadedDataset read_and_summarize(const std::string& path, int cycle_days, int short_threshold) {
    run_filldown_step(path, console_line);
    // Only the dataset is filled here; the remaining fields start empty and are set below.
    LoadedDataset out{read_universal_dataset(path), {}, {}, {}, {}, {}, {}, {}};
    report_progress("Calcolo delle statistiche…");
    const Table& table = out.data.table;
    out.per_drug_preview = per_drug_preview_text(table);
    out.processed_preview = processed_preview_text(table);
    out.ids = drug_id_list(table);
    // The column name is kept only for the debug line in load_universal_file.
    if (auto col = find_drug_column(table)) out.drug_column = table.column(*col).name;
    out.statistics = statistics_labels(table, out.ids);
    // The date and short-treatment figures too: on a large file they take a while.
    try {
        out.dates = date_statistics(table, cycle_days);
    } catch (const std::exception& e) {
        console_line(std::string("DEBUG: Errore ricalcolo date: ") + e.what());
    }
    try {
        out.short_treatments = short_treatments_label(table, short_threshold);
    } catch (const std::exception& e) {
        console_line(std::string("DEBUG: Errore ricalcolo trattamenti brevi: ") + e.what());
    }
    return out;
}

// No role is passed, so each date label keeps its colour.
void write_date_labels(const DateLabels& labels) {
    write_label("date_min", labels.date_min);
    write_label("date_max", labels.date_max);
    write_label("date_proj", labels.date_proj);
    write_label("date_diff", labels.date_diff);
}

}  // namespace

// Order: snapshot, clear the globals and show waiting text, ask for a file, record its name, run
// the load on the worker, then publish the results. The results are published only after the
// worker returns, so the table and labels change together.
void load_universal_file() {
    const DashboardSnapshot before = take_snapshot();
    LOADED_FILE_PATH.reset();
    DF_GLOBAL.reset();
    DRUG_ID_MAPPING.clear();
    write_label("loaded_file", QStringLiteral("Attesa selezione..."), ColorRole::Warning);
    write_label("dashboard_file", QStringLiteral("Scelta file in corso..."), ColorRole::Warning);
    empty_statistics();

    const auto chosen = dialogs().open_file(MAIN_WINDOW, QStringLiteral("Seleziona File Universale"),
                                            QStringLiteral("Excel files (*.xlsx *.xls)"));
    if (!chosen) {
        cancel_path();
        return;
    }
    const std::string path = chosen->toStdString();
    // Set before the load finishes, so the path is known even if the load later fails.
    LOADED_FILE_PATH = path;
    const QString name = QFileInfo(*chosen).fileName();
    write_label("loaded_file", QStringLiteral("📁 ") + name, ColorRole::Success);
    write_label("dashboard_file", QStringLiteral("File Attivo: ") + name, ColorRole::Success);

    // The fill-down step, the read, the checks and the figures run on a worker: the window stays
    // responsive and the user may cancel, which puts back what the dashboard showed before.
    try {
        // Copied before the worker starts, so the load uses the settings as they were at that
        // moment, even if the fields change while it runs.
        const int cycle_days = GLOBAL_GCICLO, short_threshold = GLOBAL_SHORT_TREAT_THRESHOLD;
        auto loaded = run_with_progress_result(MAIN_WINDOW, QStringLiteral("Caricamento file universale"), [&] {
            return read_and_summarize(path, cycle_days, short_threshold);
        });
        // An empty result is treated as a cancelled load: the dashboard goes back to what it
        // showed before the click.
        if (!loaded) {
            console_line("DEBUG: Caricamento annullato: " + path);
            restore_snapshot(before);
            return;
        }
        // Validation findings are shown as a warning, but the load still goes on.
        if (!loaded->data.validation.empty())
            dialogs().warning(MAIN_WINDOW, QStringLiteral("Report Validazione Dati"),
                              QString::fromStdString(validation_report_text(loaded->data.validation)));
        // The table moves into a shared, read-only object. Tools and the snapshot hold the same
        // table.
        auto table = std::make_shared<const Table>(std::move(loaded->data.table));
        DF_GLOBAL = table;
        DRUG_ID_MAPPING.clear();
        // A file without readable dates must not leave the previous file's dates on screen.
        write_date_labels(loaded->dates && !table->empty() ? *loaded->dates : initial_date_labels());
        write_preview("preview_text", QString::fromStdString(loaded->per_drug_preview));
        write_preview("preview_text_processed", QString::fromStdString(loaded->processed_preview));
        if (loaded->drug_column) console_line("DEBUG: Trovata colonna Drug ID: " + *loaded->drug_column);
        console_line("DEBUG: Trovati " + std::to_string(loaded->ids.size()) + " Drug ID unici");
        write_statistics(loaded->statistics);
        // The mapping was cleared just above, so every entry of the new panel starts blank.
        update_drug_mapping_ui(loaded->ids);
        // Without a figure, or with an empty table, the line keeps the empty text written at the
        // start of the load.
        if (loaded->short_treatments && !table->empty())
            write_label("short_treatments", *loaded->short_treatments, ColorRole::Info);
    } catch (const std::exception& e) {
        console_line(std::string("DEBUG: Errore load_universal_file: ") + e.what());
        const QString text = QStringLiteral("Errore: ") + QString::fromUtf8(e.what());
        write_preview("preview_text", text);
        write_preview("preview_text_processed", text);
    }
}

// With no table, or an empty one, nothing is recomputed. An empty result also leaves the date
// labels as they are.
void recalculate_dates() {
    if (!DF_GLOBAL || DF_GLOBAL->empty()) return;
    try {
        const auto labels = date_statistics(*DF_GLOBAL, GLOBAL_GCICLO);
        if (labels) write_date_labels(*labels);
    } catch (const std::exception& e) {
        console_line(std::string("DEBUG: Errore ricalcolo date: ") + e.what());
    }
}

// Same guards as recalculate_dates; an empty result leaves the short-treatment line unchanged.
void recalculate_short_treatments() {
    if (!DF_GLOBAL || DF_GLOBAL->empty()) return;
    try {
        const auto label = short_treatments_label(*DF_GLOBAL, GLOBAL_SHORT_TREAT_THRESHOLD);
        if (!label) return;
        write_label("short_treatments", *label, ColorRole::Info);
    } catch (const std::exception& e) {
        console_line(std::string("DEBUG: Errore ricalcolo trattamenti brevi: ") + e.what());
    }
}

// Called on every key release in the cycle-days field. Text that is not an integer shows "Err". A
// zero or negative value returns with the setting and status unchanged. Larger values are capped
// to fit an int: "1500000000" becomes 1000000000, and the status reads "OK (1000000000 gg)".
void update_global_gciclo() {
    auto* entry = ui_widget<QLineEdit>("entry_gciclo");
    if (!entry) return;
    const auto n = parse_integer(entry->text().toStdString());
    if (!n) {
        write_label("gciclo_status", QStringLiteral("Err"), ColorRole::Danger);
        return;
    }
    if (*n <= 0) return;
    GLOBAL_GCICLO = static_cast<int>(std::min<long long>(*n, 1'000'000'000));
    write_label("gciclo_status", QStringLiteral("OK (%1 gg)").arg(GLOBAL_GCICLO), ColorRole::Success);
    recalculate_dates();
}

// Like update_global_gciclo, but a zero or negative value shows "Err (>0)" in the Warning role.
void update_short_treatments() {
    auto* entry = ui_widget<QLineEdit>("entry_short_treat");
    if (!entry) return;
    const auto n = parse_integer(entry->text().toStdString());
    if (!n) {
        write_label("short_treat_status", QStringLiteral("Err"), ColorRole::Danger);
        return;
    }
    if (*n <= 0) {
        write_label("short_treat_status", QStringLiteral("Err (>0)"), ColorRole::Warning);
        return;
    }
    GLOBAL_SHORT_TREAT_THRESHOLD = static_cast<int>(std::min<long long>(*n, 1'000'000'000));
    write_label("short_treat_status", QStringLiteral("OK (%1)").arg(GLOBAL_SHORT_TREAT_THRESHOLD), ColorRole::Success);
    recalculate_short_treatments();
}

// Takes the given ids, or else the ids of DF_GLOBAL. It empties the layout, then adds one row per
// id with a label and an entry pre-filled from DRUG_ID_MAPPING. With no ids at all it shows a
// single "none" line. DRUG_MAPPING_VARS is refilled to point at the new entries. A duplicate id
// gets a second row that replaces the first in DRUG_MAPPING_VARS; both rows write the same mapping
// key.
void update_drug_mapping_ui(const std::optional<std::vector<std::string>>& given) {
    std::optional<std::vector<std::string>> ids = given;
    if (!ids && DF_GLOBAL) ids = drug_id_list(*DF_GLOBAL);
    auto* container = ui_widget<QWidget>("drug_list_container");
    if (!container || !container->layout()) {
        console_line("DEBUG: update_drug_mapping_ui -> container non trovato o distrutto");
        return;
    }
    QLayout* layout = container->layout();
    // takeAt(0) until it yields null empties the layout, including the stretch left by the last
    // build.
    while (QLayoutItem* item = layout->takeAt(0)) {
        // The widget is removed from the layout now but deleted later by the event loop, so it
        // leaves the screen only then.
        if (QWidget* w = item->widget()) w->deleteLater();
        // Items holding a nested layout have that layout's widgets taken out and deleted too.
        if (QLayout* l = item->layout()) {
            while (QLayoutItem* inner = l->takeAt(0)) {
                if (QWidget* w = inner->widget()) w->deleteLater();
                delete inner;
            }
        }
        delete item;
    }
    // Cleared after the old entries have been scheduled for deletion, so the map holds only
    // entries built below.
    DRUG_MAPPING_VARS.clear();
    if (!ids || ids->empty()) {
        auto* none = new QLabel(QStringLiteral("Nessun Drug ID trovato"), container);
        QFont f = none->font();
        f.setPointSize(8);
        none->setFont(f);
        set_role(none, ColorRole::Secondary);
        layout->addWidget(none);
    } else {
        for (const auto& id : *ids) {
            try {
                auto* row = new QWidget(container);
                auto* h = new QHBoxLayout(row);
                h->setContentsMargins(2, 1, 2, 1);
                auto* label = new QLabel(QString::fromStdString(id) + QLatin1Char(':'), row);
                QFont f = label->font();
                f.setPointSize(9);
                label->setFont(f);
                // Fifteen widths of the digit zero, so every label column lines up whatever the id
                // length.
                label->setFixedWidth(label->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 15);
                label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                auto* entry = new QLineEdit(row);
                // Twenty zero widths plus 8 pixels for the frame.
                entry->setFixedWidth(entry->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 20 + 8);
                auto known = DRUG_ID_MAPPING.find(id);
                // The text is set before the signal is connected, so pre-filling does not write
                // back into the mapping.
                if (known != DRUG_ID_MAPPING.end()) entry->setText(QString::fromStdString(known->second));
                DRUG_MAPPING_VARS[id] = entry;
                // The entry is the connection's context, so the connection ends when the entry is
                // deleted. Each edit copies the whole text into DRUG_ID_MAPPING under this id.
                QObject::connect(entry, &QLineEdit::textChanged, entry, [id, entry] { update_mapping_value(id, entry); });
                h->addWidget(label);
                h->addWidget(entry);
                h->addStretch(1);
                layout->addWidget(row);
            } catch (const std::exception& e) {
                console_line(std::string("DEBUG: riga Drug ID non creata: ") + e.what());
            }
        }
    }
    // The trailing stretch keeps the rows at the top of the scroll area.
    if (auto* vbox = qobject_cast<QBoxLayout*>(layout)) vbox->addStretch(1);
    container->adjustSize();
}

void update_mapping_value(const std::string& drug_id, QLineEdit* entry) {
    if (!entry) return;
    // Empty text is stored as an empty string; the key stays in the map.
    DRUG_ID_MAPPING[drug_id] = entry->text().toStdString();
}

void toggle_sd_filter(bool on) {
    // Only the flag changes; nothing is recomputed here.
    FILTER_SINGLE_DELIVERY = on;
    console_line(std::string("DEBUG: FILTER_SINGLE_DELIVERY=") + (on ? "True" : "False"));
}

// With no table the panel shows its "none" line. Otherwise it is rebuilt from DF_GLOBAL, keeping
// the values already typed.
void refresh_drug_labels() {
    if (!DF_GLOBAL) update_drug_mapping_ui(std::vector<std::string>{});
    else update_drug_mapping_ui();
}

}  // namespace corvane
