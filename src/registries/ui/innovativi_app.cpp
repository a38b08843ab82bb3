/*
 * Builds the innovative-drugs window: a title band with the loaded file's name, two web links and
 * two load buttons, above a RegistryPanel with the innovativi profile and a colour legend. Each
 * button opens a file dialog and reads the workbook behind a progress dialog. The result is
 * combined with the table the panel already holds, if any, so loads of either kind add to what is
 * shown. show_combined rebuilds the origin choices from the combined table and hands that table to
 * the panel. sheet_names_order, set only by the workbook load, is what the row tagger uses to pick
 * each row's colour.
 */
#include "registries/ui/innovativi_app.h"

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
#include "registries/innovativi_model.h"
#include "registries/ui/link_label.h"
#include "registries/ui/registry_panel.h"

namespace corvane {

namespace {

const QString kExcelFiles = QStringLiteral("Excel files (*.xlsx *.xls)");

// Builds one label per legend tag, painted with the same background and text colours as that tag's
// rows and named after its style.
QWidget* make_legend(QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* title = new QLabel(QStringLiteral("Legenda Colori:"), row);
    title->setFont(QFont(QStringLiteral("Helvetica"), 10, QFont::Bold));
    layout->addWidget(title);
    for (RowTag tag : legend_tags()) {
        const auto& style = row_tag_style(tag);
        auto* label = new QLabel(QString::fromUtf8(style.legend), row);
        label->setObjectName(QString::fromLatin1(style.name));
        label->setFont(QFont(QStringLiteral("Helvetica"), 9));
        label->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; padding: 2px; }")
                                 .arg(QString::fromLatin1(style.background), QString::fromLatin1(style.text)));
        layout->addWidget(label);
    }
    layout->addStretch(1);
    return row;
}

}  // namespace

InnovativiApp::InnovativiApp(QWidget* window) : ToolApp(window) {
    window->setWindowTitle(QStringLiteral("RazE1 - Innovativi Merger"));
    window->resize(1400, 800);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(10);

    auto* band = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    auto* title = new QLabel(QStringLiteral("File Innovativi - Gestore Excel"), window);
    title->setFont(QFont(QStringLiteral("Helvetica"), 20, QFont::Bold));
    titles->addWidget(title);
    file_label_ = new QLabel(window);
    // Plain text format, so a file name is never read as rich text.
    file_label_->setTextFormat(Qt::PlainText);
    QFont italic(QStringLiteral("Helvetica"), 12);
    italic.setItalic(true);
    file_label_->setFont(italic);
    set_role(file_label_, ColorRole::Info);
    titles->addWidget(file_label_);
    band->addLayout(titles);
    band->addStretch(1);

    // Right to left: the innovative-drugs button, the early-access button, the two links.
    innovative_link_ = new LinkLabel(QStringLiteral("🔗 Elenco AIFA Farmaci Innovativi"),
                                     QString::fromLatin1(kAifaInnovativeUrl), window);
    set_role(innovative_link_, ColorRole::Info);
    band->addWidget(innovative_link_);
    band->addSpacing(10);
    compassionate_link_ = new LinkLabel(QStringLiteral("🔗 Uso Compassionevole"),
                                        QString::fromLatin1(kAifaCompassionateUrl), window);
    set_role(compassionate_link_, ColorRole::Warning);
    band->addWidget(compassionate_link_);
    band->addSpacing(10);
    eap_button_ = new QPushButton(QStringLiteral("📁 Carica EAP"), window);
    set_button_style(eap_button_, ColorRole::Warning, false);
    band->addWidget(eap_button_);
    file_button_ = new QPushButton(QStringLiteral("📁 Carica File Innovativi"), window);
    set_button_style(file_button_, ColorRole::Primary, false);
    band->addWidget(file_button_);
    layout->addLayout(band);

    panel_ = new RegistryPanel(innovativi_profile(), window, window);
    legend_ = make_legend(panel_);
    panel_->add_row_above_table(legend_);
    // The tagger captures this and reads sheet_names_order on each call, so a later workbook load
    // changes the colours without the tagger being set again.
    panel_->set_row_tagger([this](std::string_view origin) { return row_tag(origin, sheet_names_order); });
    layout->addWidget(panel_, 1);

    connect(file_button_, &QPushButton::clicked, this, &InnovativiApp::load_file);
    connect(eap_button_, &QPushButton::clicked, this, &InnovativiApp::load_eap_file);
}

void InnovativiApp::show_combined(Table combined) {
    // Choices are computed from the combined table, so they include origins from earlier loads.
    panel_->set_origin_choices(innovativi_origin_choices(combined));
    panel_->load(std::move(combined));
}

void InnovativiApp::load_file() {
    const auto path = dialogs().open_file(window(), QStringLiteral("Seleziona file Innovativi (Multifoglio)"), kExcelFiles);
    if (!path) return;
    InnovativiFile file;
    Table combined;
    try {
        // An empty result ends the load with nothing changed and no message shown.
        auto read = run_with_progress_result(window(), QStringLiteral("Caricamento file"), [&] { return load_innovativi_file(path->toStdString()); });
        if (!read) return;
        file = std::move(*read);
        // The current table is passed only after a load, so the first file is combined with
        // nullptr.
        combined = combine_innovativi(panel_->state().loaded() ? &panel_->state().combined() : nullptr, file.table);
    } catch (const std::exception& e) {
        dialogs().error(window(), QStringLiteral("Errore"),
                        QStringLiteral("Errore nel caricamento del file: ") + QString::fromUtf8(e.what()));
        return;
    }
    // Sheet order and the file label change only after a successful combine. The row count is
    // taken before the table is moved away.
    sheet_names_order = file.sheet_names;
    const std::size_t rows = combined.row_count();
    show_combined(std::move(combined));
    file_label_->setText(QStringLiteral("File: ") + QFileInfo(*path).fileName());
    dialogs().information(window(), QStringLiteral("Caricamento Completato"),
                          QString::fromStdString(innovativi_loaded_text(file.sheet_names.size(), rows, file.ignored)));
    // The button switches to the success style once a workbook has loaded.
    set_button_style(file_button_, ColorRole::Success, false);
}

void InnovativiApp::load_eap_file() {
    const auto path = dialogs().open_file(window(), QStringLiteral("Seleziona file EAP"), kExcelFiles);
    if (!path) return;
    Table eap, combined;
    try {
        auto read = run_with_progress_result(window(), QStringLiteral("Caricamento file"), [&] { return corvane::load_eap_file(path->toStdString()); });
        if (!read) return;
        eap = std::move(*read);
        // Combines the same way as the workbook load: the existing table if there is one,
        // otherwise nullptr.
        combined = combine_eap(panel_->state().loaded() ? &panel_->state().combined() : nullptr, eap);
    } catch (const std::exception& e) {
        dialogs().error(window(), QStringLiteral("Errore"),
                        QStringLiteral("Errore nel caricamento del file EAP: ") + QString::fromUtf8(e.what()));
        return;
    }
    // An early-access load leaves sheet_names_order and the file label as they were.
    show_combined(std::move(combined));
    dialogs().information(window(), QStringLiteral("Caricamento Completato"),
                          QString::fromStdString(eap_loaded_text(eap.row_count())));
    set_button_style(eap_button_, ColorRole::Success, false);
}

}  // namespace corvane
