/*
 * Builds the registries window and its two-step load: the closed registry file first, then the
 * active one, after which both are merged into the panel. load_chiusi keeps the cleaned closed
 * table and the date read from its file name, then enables the second button. load_attivi refuses
 * to run before that, compares the two file dates and may ask the user before going on. Only
 * load_attivi fills the panel.
 */
#include "registries/ui/raz_e1_app.h"

#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

#include "common/progress_dialog.h"
#include "common/dialogs.h"
#include "common/theme.h"
#include "registries/ui/link_label.h"
#include "registries/ui/registry_panel.h"

namespace corvane {

namespace {
const QString kExcelFiles = QStringLiteral("Excel files (*.xlsx *.xls)");
}

RazE1App::RazE1App(QWidget* window) : ToolApp(window) {
    window->setWindowTitle(QStringLiteral("RazE1 - Excel Merger"));
    window->resize(1400, 800);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(10);

    auto* band = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    auto* title = new QLabel(QStringLiteral("RazE1 - Gestore Excel"), window);
    title->setFont(QFont(QStringLiteral("Helvetica"), 20, QFont::Bold));
    titles->addWidget(title);
    date_label_ = new QLabel(window);
    QFont italic(QStringLiteral("Helvetica"), 12);
    italic.setItalic(true);
    date_label_->setFont(italic);
    set_role(date_label_, ColorRole::Info);
    titles->addWidget(date_label_);
    band->addLayout(titles);
    band->addStretch(1);

    agency_link_ = new LinkLabel(QStringLiteral("🔗 Registri AIFA"), QString::fromLatin1(kAifaRegistriesUrl), window);
    set_role(agency_link_, ColorRole::Info);
    band->addWidget(agency_link_);
    band->addSpacing(10);
    chiusi_button_ = new QPushButton(QStringLiteral("1. Carica Chiusi"), window);
    set_button_style(chiusi_button_, ColorRole::Primary, false);
    band->addWidget(chiusi_button_);
    attivi_button_ = new QPushButton(QStringLiteral("2. Carica Attivi"), window);
    set_button_style(attivi_button_, ColorRole::Info, false);
    // Stays disabled until a closed file loads; load_attivi still checks chiusi_df on its own.
    attivi_button_->setEnabled(false);
    band->addWidget(attivi_button_);
    layout->addLayout(band);

    panel_ = new RegistryPanel(raze1_profile(), window, window);
    layout->addWidget(panel_, 1);

    connect(chiusi_button_, &QPushButton::clicked, this, &RazE1App::load_chiusi);
    connect(attivi_button_, &QPushButton::clicked, this, &RazE1App::load_attivi);
}

void RazE1App::load_chiusi() {
    const auto path = dialogs().open_file(window(), QStringLiteral("Seleziona file CHIUSI"), kExcelFiles);
    if (!path) return;
    CleanedRegistry loaded;
    try {
        auto read = run_with_progress_result(window(), QStringLiteral("Caricamento file"), [&] { return load_registry_file(path->toStdString(), kOriginClosed); });
        if (!read) return;
        loaded = std::move(*read);
    } catch (const std::exception& e) {
        dialogs().error(window(), QStringLiteral("Errore"),
                        QStringLiteral("Errore nel caricamento del file CHIUSI: ") + QString::fromUtf8(e.what()));
        return;
    }
    // Counts are read before the move into chiusi_df.
    const std::size_t valid = loaded.table.row_count(), dropped = loaded.dropped;
    chiusi_df = std::move(loaded);
    // The date comes from the file name; when none is found, the label keeps its previous text.
    chiusi_date = extract_date(QFileInfo(*path).fileName().toStdString());
    if (chiusi_date) date_label_->setText(QString::fromStdString(date_label_text(*chiusi_date)));
    dialogs().information(window(), QStringLiteral("Successo"), QString::fromStdString(chiusi_loaded_text(valid, dropped)));
    attivi_button_->setEnabled(true);
    set_button_style(chiusi_button_, ColorRole::Success, false);
}

void RazE1App::load_attivi() {
    // A guard for callers that reach this method without the button, for example while it is
    // disabled.
    if (!chiusi_df) {
        dialogs().warning(window(), QStringLiteral("Attenzione"), QStringLiteral("Devi caricare prima il file CHIUSI."));
        return;
    }
    const auto path = dialogs().open_file(window(), QStringLiteral("Seleziona file ATTIVI"), kExcelFiles);
    if (!path) return;
    CleanedRegistry loaded;
    try {
        auto read = run_with_progress_result(window(), QStringLiteral("Caricamento file"), [&] { return load_registry_file(path->toStdString(), kOriginActive); });
        if (!read) return;
        loaded = std::move(*read);
    } catch (const std::exception& e) {
        dialogs().error(window(), QStringLiteral("Errore"),
                        QStringLiteral("Errore nel caricamento del file ATTIVI: ") + QString::fromUtf8(e.what()));
        return;
    }
    const auto date = extract_date(QFileInfo(*path).fileName().toStdString());
    // When the outcome asks, the mismatch text dereferences both dates, so asking implies both
    // dates were found.
    const AttiviDateOutcome outcome = attivi_date_outcome(chiusi_date, date);
    // Answering no discards the loaded active file and leaves both dates, the label and the panel
    // as they were.
    if (outcome.ask && !dialogs().ask_yes_no(window(), QStringLiteral("Discrepanza Date"),
                                             QString::fromStdString(date_mismatch_text(*chiusi_date, *date))))
        return;
    attivi_date = date;
    if (outcome.label) date_label_->setText(QString::fromStdString(*outcome.label));
    attivi_df = std::move(loaded);

    // The closed table is merged again on every active load, so a new closed file appears only
    // after the next active load.
    panel_->load(merge_registries(chiusi_df->table, attivi_df->table));
    dialogs().information(window(), QStringLiteral("Riepilogo Caricamento"),
                          QString::fromStdString(load_summary_text(chiusi_df->table.row_count(), attivi_df->table.row_count(),
                                                                   chiusi_df->dropped, attivi_df->dropped)));
    // Only the active button changes style here; the closed button already turned green in
    // load_chiusi.
    set_button_style(attivi_button_, ColorRole::Success, false);
}

}  // namespace corvane
