/*
 * The enrollment-curve window: a sidebar of controls beside a ChartView. A load reads the Excel
 * file and works out the chart geometry together on a worker behind a progress dialog; draw_plot
 * then hands that geometry to draw_enrollment. A new threshold recomputes the geometry and
 * redraws. A search moves only the highlight while the chart is as drawn and at its home view, and
 * redraws otherwise. prepara_per_TTD asks for the gap, the closing date and the cycle length,
 * computes the TTD result, opens a results window and adds the xKM line, after which the chart no
 * longer counts as drawn.
 */
#include "analyses/ui/curva_app.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <climits>
#include <utility>

#include "analyses/enrollment_figure.h"
#include "analyses/ttd_model.h"
#include "analyses/ui/panel_widgets.h"
#include "analyses/ui/ttd_results_window.h"
#include "common/progress_dialog.h"
#include "common/dialogs.h"
#include "common/html_page.h"
#include "common/theme.h"
#include "dataset/global_state.h"

namespace corvane {

namespace {

// The threshold in days used before the user sets one.
constexpr int kStartThreshold = 28;
const char* const kSidebarBackground = "#abb6c2";
const char* const kSidebarText = "#20374c";

}  // namespace

CurvaApp::CurvaApp(QWidget* root) : ToolApp(root), threshold_(kStartThreshold) {
    auto* row = new QHBoxLayout(root);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(build_sidebar(root));
    chart_ = new chart::ChartView(root);
    chart_->setMinimumSize(600, 480);
    route_image_save(chart_, root, QStringLiteral("curva_arruolamento.png"));
    row->addWidget(chart_, 1);
    if (root->width() < 1200) root->resize(1240, 860);  // room for a 10 x 8 inch figure
    // With no enrollment yet, this draws an empty chart that is still finished.
    draw_plot();
}

QWidget* CurvaApp::build_sidebar(QWidget* parent) {
    auto* bar = new QFrame(parent);
    bar->setObjectName(QStringLiteral("curvaSidebar"));
    bar->setFixedWidth(220);
    bar->setStyleSheet(QStringLiteral("QFrame#curvaSidebar { background: %1; } QFrame#curvaSidebar QLabel { color: %2; }")
                           .arg(QLatin1String(kSidebarBackground), QLatin1String(kSidebarText)));
    auto* col = new QVBoxLayout(bar);
    col->setContentsMargins(10, 10, 10, 10);
    col->setSpacing(6);

    auto heading = [&](const QString& text, int size) {
        auto* l = new QLabel(text, bar);
        l->setFont(helvetica(size, true));
        col->addWidget(l);
        return l;
    };
    // Each button runs a CurvaApp member that takes no arguments; Qt drops the bool argument of
    // clicked.
    auto button = [&](const QString& text, ColorRole role, void (CurvaApp::*slot)()) {
        auto* b = new QPushButton(text, bar);
        set_button_style(b, role, false);
        connect(b, &QPushButton::clicked, this, slot);
        col->addWidget(b);
        return b;
    };

    heading(QStringLiteral("Controlli"), 14);
    auto* load = button(QStringLiteral("📂 Carica Excel"), ColorRole::Primary, &CurvaApp::load_file);
    // The minimum width is twenty digit widths of the button's own font, so the label with its
    // icon is not squeezed.
    load->setMinimumWidth(load->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 20);
    threshold_label_ = new QLabel(QStringLiteral("Soglia X: %1 gg").arg(threshold_), bar);
    col->addWidget(threshold_label_);
    projection_label_ = new QLabel(QStringLiteral("Max DOS + Soglia: N/D"), bar);
    projection_label_->setStyleSheet(QStringLiteral("color: %1;").arg(role_color(ColorRole::Info).darker(140).name()));
    set_role(projection_label_, ColorRole::Info);
    col->addWidget(projection_label_);
    button(QStringLiteral("Imposta Soglia"), ColorRole::Secondary, &CurvaApp::set_threshold);
    button(QStringLiteral("🌐 Salva HTML"), ColorRole::Warning, &CurvaApp::export_html_interactive);

    col->addWidget(separator(bar));
    heading(QStringLiteral("Analisi TTD"), 12);
    button(QStringLiteral("Prepara per TTD"), ColorRole::Success, &CurvaApp::prepara_per_TTD);

    col->addStretch(1);
    status_label_ = new QLabel(QStringLiteral("Carica un file per iniziare"), bar);
    status_label_->setWordWrap(true);
    // Within the 220-pixel sidebar the status wraps, so a long file name stays inside the bar.
    status_label_->setMaximumWidth(180);
    status_label_->setStyleSheet(QStringLiteral("background: %1; color: %2; padding: 4px;")
                                     .arg(QLatin1String(kSidebarText), QLatin1String(kSidebarBackground)));
    col->addWidget(status_label_);

    col->addWidget(separator(bar));
    heading(QStringLiteral("🔍 Cerca Paziente"), 11);
    search_entry_ = new QLineEdit(bar);
    // Pressing Enter in the field and pressing the Cerca button both run search_code.
    connect(search_entry_, &QLineEdit::returnPressed, this, &CurvaApp::search_code);
    col->addWidget(search_entry_);
    button(QStringLiteral("Cerca"), ColorRole::Info, &CurvaApp::search_code);
    return bar;
}

void CurvaApp::load_file() {
    const auto path = dialogs().open_file(window(), QStringLiteral("Seleziona file Excel"),
                                          QStringLiteral("Excel files (*.xlsx *.xls)"));
    // A cancelled dialog gives no path, and nothing changes.
    if (path) load_file_from_path(*path);
}

void CurvaApp::load_file_from_path(const QString& path) {
    // The results go into locals first, so a failed or cancelled load leaves enrollment_, the
    // status and the chart as they were.
    std::shared_ptr<const Enrollment> loaded;
    std::optional<EnrollmentGeometry> geometry;
    try {
        // The chart's lines and marks are worked out on the worker too: at 80,000 patients that
        // is a second the window would otherwise stand frozen after the load.
        const int threshold = threshold_;
        auto read = run_with_progress_result(window(), QStringLiteral("Caricamento file"), [&] {
            auto e = std::make_shared<const Enrollment>(load_enrollment(path.toStdString()));
            EnrollmentGeometry g = enrollment_geometry(*e, threshold);
            return std::make_pair(std::move(e), std::move(g));
        });
        if (!read) return;  // cancelled: the chart keeps what it had
        loaded = std::move(read->first);
        geometry = std::move(read->second);
    } catch (const std::exception& e) {
        dialogs().error(window(), QStringLiteral("Errore"), QStringLiteral("Errore lettura file: ") + QString::fromUtf8(e.what()));
        return;
    }
    enrollment_ = std::move(loaded);
    status_label_->setText(QStringLiteral("File caricato:\n") + QFileInfo(path).fileName());
    // The old highlight index pointed into the previous patient list, so it is dropped.
    highlight_idx_.reset();
    // The geometry from the worker is passed on, so draw_plot does not work it out a second time.
    draw_plot(std::move(geometry));
}

void CurvaApp::draw_plot(std::optional<EnrollmentGeometry> geometry) {
    // The projection text is updated only when the file has rows; otherwise the label keeps its
    // earlier text, "N/D" at first.
    if (enrollment_ && enrollment_->rows.row_count() > 0)
        projection_label_->setText(QString::fromStdString(corvane::projection_label(*enrollment_, threshold_)));
    // A geometry is computed here only when none was given and there are patients. The shared
    // pointer is copied so that the worker holds the enrollment while it runs.
    if (!geometry && enrollment_ && !enrollment_->patients.empty()) {
        // A new threshold: the marks again, off the window's thread as after a load.
        const auto e = enrollment_;
        const int threshold = threshold_;
        geometry = run_with_progress_result(window(), QStringLiteral("Preparazione del grafico"),
                                            [&] { return enrollment_geometry(*e, threshold); });
    }
    // If the progress dialog was cancelled, geometry is still empty, and the threshold overload
    // then works the geometry out on this thread.
    parts_ = geometry ? draw_enrollment(*chart_, enrollment_.get(), std::move(*geometry), highlight_idx_)
                      : draw_enrollment(*chart_, enrollment_.get(), threshold_, highlight_idx_);
    // Marks the chart as freshly drawn, so the next search may move only the highlight.
    chart_as_drawn_ = true;
}

void CurvaApp::set_threshold() {
    const auto value = dialogs().ask_integer(window(), QStringLiteral("Imposta soglia"),
                                             QStringLiteral("Inserisci valore limite per X (giorni):"), threshold_, 1, INT_MAX);
    if (!value) return;
    threshold_ = int(*value);
    threshold_label_->setText(QStringLiteral("Soglia X: %1 gg").arg(threshold_));
    // With no file loaded only the label changes; the next load uses the new threshold.
    if (enrollment_) draw_plot();
}

void CurvaApp::search_code() {
    if (!enrollment_ || enrollment_->patients.empty()) return;
    const auto e = enrollment_;
    // The finder lambda holds its own copy of the shared pointer to the enrollment.
    highlight_idx_ = search_patient(window(), search_entry_, [e](const std::string& text) { return find_patient(*e, text); });
    // Drawing again would give the chart as it stands at its full view, with the new highlight:
    // when it stands so, only the highlight moves.
    if (chart_as_drawn_ && chart_->nav_bar()->at_fresh_home()) show_enrollment_highlight(*chart_, highlight_idx_);
    else draw_plot();
    refocus_search(window(), search_entry_);
}

void CurvaApp::export_html_interactive() {
    // The component check comes first, before the data check and the file dialog.
    if (!HTML_CHARTS_AVAILABLE) {
        dialogs().error(window(), QStringLiteral("Errore"),
                        QStringLiteral("Il componente per i grafici interattivi non è installato."));
        return;
    }
    if (!enrollment_ || enrollment_->patients.empty()) {
        dialogs().warning(window(), QStringLiteral("Attenzione"), QStringLiteral("Nessun dato da esportare."));
        return;
    }
    const auto path = dialogs().save_file(window(), QStringLiteral("Salva grafico HTML"), QStringLiteral("HTML files (*.html)"),
                                          QStringLiteral("html"), QStringLiteral("curva_arruolamento.html"));
    if (!path) return;
    try {
        // The page is built with the current threshold, as on the chart.
        html::write_page(path->toStdString(), enrollment_figure(*enrollment_, threshold_));
    } catch (const std::exception& e) {
        dialogs().error(window(), QStringLiteral("Errore Export"), QStringLiteral("Errore:\n") + QString::fromUtf8(e.what()));
        return;
    }
    dialogs().information(window(), QStringLiteral("Export Completo"), QStringLiteral("File salvato correttamente:\n") + *path);
}

void CurvaApp::prepara_per_TTD() {
    if (!enrollment_) {
        dialogs().warning(window(), QStringLiteral("Attenzione"), QStringLiteral("Carica prima un file ed elabora i dati."));
        return;
    }
    // The three dialogs come in this order: gap, closing date, cycle length. A cancel in any of
    // them returns with nothing changed.
    const auto gap = dialogs().ask_integer(window(), QStringLiteral("Gap TTD"), QStringLiteral("Inserisci gapTTD in giorni:"), 0,
                                           0, INT_MAX);
    if (!gap) return;
    const auto closing_text = dialogs().ask_date(window(), QStringLiteral("Chiusura analisi"),
                                                 QStringLiteral("Inserisci data chiusura GG-MM-AAAA:"));
    if (!closing_text) return;
    const auto cycle = dialogs().ask_decimal(window(), QStringLiteral("Lunghezza ciclo"),
                                             QStringLiteral("Inserisci lunghezza media ciclo in giorni:"), GLOBAL_GCICLO, 0,
                                             1e6, 2);
    if (!cycle) return;
    // The date text is parsed only after all three dialogs, so an invalid format is reported at
    // the end.
    const auto closing = parse_closing_date(closing_text->toStdString());
    if (!closing) {
        dialogs().error(window(), QStringLiteral("Errore Data"), QStringLiteral("Formato data non valido."));
        return;
    }
    if (closing_precedes_all_dispensings(*enrollment_, *closing)) {
        // Nothing to compute: every follow-up would be negative and every landmark empty.
        dialogs().warning(window(), QStringLiteral("Attenzione"), QString::fromUtf8(kClosingPrecedesAllText));
        return;
    }
    TtdInputs in;
    in.gap_days = long(*gap);
    in.closing = *closing;
    in.cycle_days = *cycle;
    // The result is shared: the results window keeps it, and puntoxKM is read from it below.
    auto result = std::make_shared<const TtdResult>(compute_ttd(*enrollment_, in));
    show_ttd_results(result, in.gap_days);
    // The xKM line is added to the chart as it stands, without a redraw.
    add_xkm_line(*chart_, parts_, result->puntoxKM, enrollment_->patients.size());
    chart_as_drawn_ = false;  // the next search draws again, without the line
}

TtdResultsWindow* CurvaApp::show_ttd_results(std::shared_ptr<const TtdResult> result, long gap_days) {
    // Each call opens a new window and leaves earlier ones open. last_results_ is a QPointer, so
    // it becomes null when that window is deleted.
    auto* w = new TtdResultsWindow(window(), enrollment_, std::move(result), gap_days);
    w->show();
    w->raise();
    last_results_ = w;
    return w;
}

}  // namespace corvane
