/*
 * Qt window of the adherence tool, with a fixed option panel on the left and the chart on the
 * right. The loaded Adherence sits in the shared pointer result_. A load replaces it, clears the
 * highlight, and refreshes the file label, the figures text and the chart. A search sets
 * highlight_idx_ and redraws. The two exports read result_. Loading, searching, processing and
 * saving results do nothing until a result is loaded. The HTML export warns instead, and redraw
 * draws an empty chart.
 */
#include "analyses/ui/adherence_app.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "analyses/adherence_figure.h"
#include "analyses/ui/html_export.h"
#include "analyses/ui/panel_widgets.h"
#include "common/desktop.h"
#include "common/dialogs.h"
#include "common/theme.h"

namespace corvane {

namespace {

// The file label uses these two colours the other way round.
const char* const kPanelBackground = "#abb6c2";
const char* const kPanelText = "#20374c";

}  // namespace

AdherenceApp::AdherenceApp(QWidget* root) : ToolApp(root) {
    auto* row = new QHBoxLayout(root);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(build_panel(root));
    chart_ = new chart::ChartView(root);
    chart_->setMinimumSize(600, 480);
    chart_->nav_bar()->set_suggested_name(QStringLiteral("aderenze.png"));
    // Stretch factor 1: the chart takes all width left by the 240-pixel panel.
    row->addWidget(chart_, 1);
    if (root->width() < 1200) root->resize(1240, 860);  // room for a 10 x 8 inch figure
    // With no result yet, this draws the empty chart, so the view starts cleared.
    redraw();
}

QWidget* AdherenceApp::build_panel(QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("adherencePanel"));
    panel->setFixedWidth(240);
    // Scoped by object name, with a direct-child selector for labels. Labels inside the group box
    // set their own colour below.
    panel->setStyleSheet(QStringLiteral("QFrame#adherencePanel { background: %1; } "
                                        "QFrame#adherencePanel > QLabel { color: %2; }")
                             .arg(QLatin1String(kPanelBackground), QLatin1String(kPanelText)));
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(10, 10, 10, 10);
    col->setSpacing(6);

    auto heading = [&](const QString& text, int size) {
        auto* l = new QLabel(text, panel);
        l->setFont(helvetica(size, true));
        col->addWidget(l);
    };
    // Creates a styled button, connects its click to the given member function of this window, and
    // adds it to the column.
    auto button = [&](const QString& text, ColorRole role, void (AdherenceApp::*slot)()) {
        auto* b = new QPushButton(text, panel);
        set_button_style(b, role, false);
        connect(b, &QPushButton::clicked, this, slot);
        col->addWidget(b);
        return b;
    };

    heading(QStringLiteral("Opzioni"), 16);
    auto* load = button(QStringLiteral("📂 Carica Dati Excel"), ColorRole::Primary, &AdherenceApp::load_file);
    // Wide enough for 25 zero digits in the button's font.
    load->setMinimumWidth(load->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 25);
    file_label_ = new QLabel(QStringLiteral("Nessun file caricato"), panel);
    file_label_->setWordWrap(true);
    file_label_->setMaximumWidth(200);
    file_label_->setStyleSheet(QStringLiteral("background: %1; color: %2; padding: 4px;")
                                   .arg(QLatin1String(kPanelText), QLatin1String(kPanelBackground)));
    col->addWidget(file_label_);

    col->addWidget(separator(panel));
    button(QStringLiteral("💾 Esporta Risultati"), ColorRole::Success, &AdherenceApp::export_results);
    button(QStringLiteral("🌐 Salva HTML"), ColorRole::Warning, &AdherenceApp::export_html_interactive);

    auto* frame = new QGroupBox(QStringLiteral("Medie Globali"), panel);
    frame->setStyleSheet(QStringLiteral("QGroupBox { border-color: %1; } QGroupBox::title { color: %1; }")
                             .arg(role_color(ColorRole::Info).darker(150).name()));
    auto* frame_col = new QVBoxLayout(frame);
    figures_label_ = new QLabel(QStringLiteral("..."), frame);
    figures_label_->setFont(QFont(QStringLiteral("Consolas"), 10));
    figures_label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    figures_label_->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(kPanelText)));
    figures_label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    frame_col->addWidget(figures_label_);
    col->addWidget(frame);

    col->addWidget(separator(panel));
    heading(QStringLiteral("🔍 Cerca Paziente"), 12);
    search_entry_ = new QLineEdit(panel);
    // Pressing Enter in the field and clicking Cerca both run search_code.
    connect(search_entry_, &QLineEdit::returnPressed, this, &AdherenceApp::search_code);
    col->addWidget(search_entry_);
    button(QStringLiteral("Cerca"), ColorRole::Info, &AdherenceApp::search_code);
    col->addStretch(1);
    return panel;
}

void AdherenceApp::load_file() {
    const auto path = dialogs().open_file(window(), QStringLiteral("Seleziona file Excel"),
                                          QStringLiteral("Excel files (*.xlsx *.xls)"));
    // A cancelled dialog leaves everything as it was.
    if (path) load_file_from_path(*path);
}

void AdherenceApp::load_file_from_path(const QString& path) {
    std::shared_ptr<const Adherence> loaded;
    try {
        // The workbook is loaded fully before any state changes. On an exception the previous
        // result, highlight and label are kept.
        loaded = std::make_shared<const Adherence>(load_adherence(path.toStdString()));
    } catch (const std::exception& e) {
        dialogs().error(window(), QStringLiteral("Errore"), QStringLiteral("Errore elaborazione file:\n") + QString::fromUtf8(e.what()));
        return;
    }
    // The label names the file whose results are shown: a failed load leaves it as it was.
    file_label_->setText(QStringLiteral("File: ") + QFileInfo(path).fileName());
    // Cleared because a highlight index refers to the patients of the previous result.
    highlight_idx_.reset();
    result_ = std::move(loaded);
    process_data();
}

void AdherenceApp::process_data() {
    if (!result_) return;
    figures_label_->setText(QString::fromStdString(adherence_figures_text(result_->means)));
    draw_plot(result_->means);
}

// Patients come from result_, means from the caller. The returned handles are kept in parts_ for
// the tests.
void AdherenceApp::draw_plot(const AdherenceMeans& means) { parts_ = draw_adherence(*chart_, result_.get(), means, highlight_idx_); }

void AdherenceApp::redraw() { draw_plot(result_ ? result_->means : AdherenceMeans{}); }

void AdherenceApp::search_code() {
    if (!result_) return;
    // A copy of the shared pointer is taken, so the finder holds its own reference to the result.
    const auto result = result_;
    // Whatever search_patient returns replaces the highlight. The chart is then redrawn and focus
    // goes back to the search field.
    highlight_idx_ = search_patient(window(), search_entry_,
                                    [result](const std::string& text) { return find_adherence_patient(*result, text); });
    redraw();
    refocus_search(window(), search_entry_);
}

void AdherenceApp::export_results() {
    if (!result_) return;
    const auto path = dialogs().save_file(window(), QStringLiteral("Salva risultati"), QStringLiteral("Excel files (*.xlsx)"),
                                          QStringLiteral("xlsx"), QStringLiteral("risultati_aderenze.xlsx"));
    // A cancelled save dialog ends here silently.
    if (!path) return;
    try {
        export_adherence_results(*result_, path->toStdString());
    } catch (const std::exception& e) {
        dialogs().error(window(), QStringLiteral("Errore Salvataggio"),
                        QStringLiteral("Errore durante l'esportazione: ") + QString::fromUtf8(e.what()));
        // After a write error no open prompt is shown.
        return;
    }
    if (dialogs().ask_yes_no(window(), QStringLiteral("Successo"),
                             QStringLiteral("File salvato: %1\n\nVuoi aprire il file?").arg(*path))) {
        const QString error = desktop().open_file(*path);
        // The desktop call reports failure as a non-empty text, which is shown as is.
        if (!error.isEmpty()) dialogs().error(window(), QStringLiteral("Errore"), error);
    }
}

void AdherenceApp::export_html_interactive() {
    // Checked first, so a missing chart facility is reported even when nothing is loaded.
    if (!html_charts_ready(window())) return;
    if (!result_ || result_->result_df.empty()) {
        dialogs().warning(window(), QStringLiteral("Attenzione"), QStringLiteral("Nessun dato da esportare."));
        return;
    }
    const auto result = result_;
    // The figure is built inside save_html_page from the captured pointer copy.
    save_html_page(window(), QStringLiteral("aderenze.html"), [result] { return adherence_figure(*result); });
}

}  // namespace corvane
