/*
 * Results window of the cohort analysis. The window stays hidden until results exist. start copies
 * the global gciclo and takes the file path from its argument or from a dialog. It then runs
 * load_cohort and builds two tabs: key figures with pies, and the yearly table with its histogram.
 * A cancelled dialog or a failed analysis closes the window. latest_results_ and
 * latest_annual_data_ are kept for the two HTML exports, which buttons run later.
 */
#include "analyses/ui/cohort_app.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <iostream>

#include "analyses/cohort_figures.h"
#include "analyses/ui/cohort_charts.h"
#include "analyses/ui/html_export.h"
#include "analyses/ui/panel_widgets.h"
#include "common/dialogs.h"
#include "common/theme.h"
#include "data/value_text.h"
#include "dataset/global_state.h"

namespace corvane {

namespace {

// A group box whose border and title take the role's colour.
QGroupBox* framed(const QString& title, ColorRole role, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    box->setStyleSheet(QStringLiteral("QGroupBox { border-color: %1; } QGroupBox::title { color: %1; }")
                           .arg(role_color(role).name()));
    return box;
}

// A small bar with an outlined warning-coloured "Salva HTML" button at its right.
QWidget* html_bar(QWidget* parent, QObject* receiver, const std::function<void()>& action) {
    auto* bar = new QWidget(parent);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    auto* b = new QPushButton(QStringLiteral("🌐 Salva HTML"), bar);
    set_button_style(b, ColorRole::Warning, true);
    // The receiver is the connection's context object, so the action is dropped along with it.
    QObject::connect(b, &QPushButton::clicked, receiver, action);
    row->addWidget(b);
    return bar;
}

// Shorthand for converting model strings to Qt text.
QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Hidden until an analysis has produced results.
CohortApp::CohortApp(QWidget* root) : ToolApp(root) { root->hide(); }

void CohortApp::start(const std::optional<QString>& file_path) {
    if (window()) window()->hide();
    // Read once per start and passed to load_cohort, so a later change of the global affects only
    // the next start.
    gciclo_ = GLOBAL_GCICLO;
    esegui_analisi_e_mostra(file_path);
}

void CohortApp::esegui_analisi_e_mostra(const std::optional<QString>& file_path) {
    // A given path skips the file dialog.
    std::optional<QString> path = file_path;
    if (!path) {
        path = dialogs().open_file(window(), QStringLiteral("Seleziona il file Excel da analizzare"),
                                   QStringLiteral("File Excel (*.xlsx);;Tutti i file (*.*)"));
        if (!path) {
            // Cancelling the choice closes the hidden window, so nothing is left open.
            if (window()) window()->close();
            return;
        }
    }
    CohortResult risultati;
    try {
        risultati = load_cohort(path->toStdString(), gciclo_);
    } catch (const std::exception& e) {
        // The error also goes to standard error, with the file path, before the dialog.
        std::cerr << "Errore Analisi (" << path->toStdString() << "): " << e.what() << std::endl;
        dialogs().error(window(), QStringLiteral("Errore Analisi"),
                        QStringLiteral("Si è verificato un errore critico durante l'analisi: ") + QString::fromUtf8(e.what()));
        if (window()) window()->close();
        return;
    }
    mostra_maschera_risultati(risultati);
}

void CohortApp::mostra_maschera_risultati(const CohortResult& risultati) {
    // Stored before the tabs are built, so the distribution export has data.
    latest_results_ = risultati;
    QWidget* root = window();
    root->setWindowTitle(QStringLiteral("Risultati dell'Analisi Finale"));
    root->resize(1100, 800);
    auto* col = new QVBoxLayout(root);
    col->setContentsMargins(8, 8, 8, 8);
    tabs_ = new QTabWidget(root);
    tabs_->setStyleSheet(QStringLiteral("QTabBar::tab:selected { background: %1; color: #ffffff; }")
                             .arg(role_color(ColorRole::Info).name()));
    // Both tabs are built at once from the same results.
    tabs_->addTab(build_general_tab(risultati), QStringLiteral("Dati Generali e PDD"));
    tabs_->addTab(build_yearly_tab(risultati), QStringLiteral("Analisi Annuale"));
    col->addWidget(tabs_);
    root->show();
    root->raise();
}

QWidget* CohortApp::build_general_tab(const CohortResult& r) {
    auto* tab = new QWidget;
    auto* row = new QHBoxLayout(tab);

    stats_frame_ = framed(QStringLiteral("Statistiche Chiave"), ColorRole::Info, tab);
    auto* stats = new QVBoxLayout(stats_frame_);
    auto heading = [&](const QString& text) {
        auto* l = new QLabel(text, stats_frame_);
        l->setFont(helvetica(11, true));
        l->setStyleSheet(QStringLiteral("background: %1; color: #20374c; padding: 3px;").arg(role_color(ColorRole::Info).name()));
        stats->addWidget(l);
    };
    auto line = [&](const QString& text) {
        auto* l = new QLabel(text, stats_frame_);
        stats->addWidget(l);
        return l;
    };
    heading(QStringLiteral("Dati Generali e Sesso"));
    line(QStringLiteral("• Code unici (Nr_tratt): ") + q(count_text(r.Nr_tratt)));
    line(QStringLiteral("• Femmine (Nr_F): ") + q(count_text(r.Nr_F)));
    line(QStringLiteral("• Maschi (Nr_M): ") + q(count_text(r.Nr_M)));
    heading(QStringLiteral("Età Media al Trattamento"));
    line(QStringLiteral("• Totale (Avg): ") + q(age_text(r.age_all)));
    line(QStringLiteral("• Femmine: ") + q(age_text(r.age_f)));
    line(QStringLiteral("• Maschi: ") + q(age_text(r.age_m)));
    heading(QStringLiteral("Dose Intensity PDD Inizio e (gciclo=%1)").arg(r.gciclo));
    auto* di = line(QStringLiteral("• Dose Intensity: ") + q(dose_intensity_text(r.dose_intensity)));
    di->setFont(helvetica(12, true));
    set_role(di, ColorRole::Warning);
    heading(QStringLiteral("Variabilità PDD"));
    // Needs both lists. Entries are paired by index, so the percent list is read at each index of
    // PDD_Variability.
    if (r.PDD_Variability && r.frequenza_pddvar_percent) {
        for (std::size_t i = 0; i < r.PDD_Variability->size(); ++i)
            line(q(pdd_var_line((*r.PDD_Variability)[i], (*r.frequenza_pddvar_percent)[i].percent)));
    } else {
        line(QStringLiteral("N/D"));
    }
    stats->addStretch(1);
    row->addWidget(stats_frame_, 0);

    auto* charts = framed(QStringLiteral("Grafici di Distribuzione"), ColorRole::Primary, tab);
    auto* charts_col = new QVBoxLayout(charts);
    // This export uses latest_results_, not the annual rows.
    charts_col->addWidget(html_bar(charts, this, [this] { export_distribuzione_html(); }));
    auto* pies_row = new QHBoxLayout;
    auto add_pie = [&](const QString& title, std::vector<chart::PieSlice> slices) {
        auto* pie = new chart::PieChart(charts);
        pie->set_title(title);
        pie->set_slices(std::move(slices), 90);
        pies_row->addWidget(pie);
        // Each pie is also kept in pies_.
        pies_ << pie;
    };
    // A pie is added only when the results hold data for it, so the row can hold zero, one or two
    // pies.
    if (has_sex_pie(r)) add_pie(QStringLiteral("Sesso"), sex_pie_slices(r));
    if (has_pdd_pie(r)) add_pie(QStringLiteral("PDD Variabilità"), pdd_pie_slices(r));
    charts_col->addLayout(pies_row);
    charts_col->addStretch(1);
    row->addWidget(charts, 1);
    return tab;
}

QWidget* CohortApp::build_yearly_tab(const CohortResult& r) {
    auto* tab = new QWidget;
    auto* col = new QVBoxLayout(tab);
    auto* table_frame = new QGroupBox(QStringLiteral("Dati Annuali (Tabella)"), tab);
    auto* table_col = new QVBoxLayout(table_frame);
    if (r.df_casi_annuali && !r.df_casi_annuali->empty()) {
        yearly_text_ = new QPlainTextEdit(table_frame);
        QFont mono(QStringLiteral("Consolas"), 9);
        mono.setStyleHint(QFont::Monospace);
        yearly_text_->setFont(mono);
        yearly_text_->setPlainText(q(yearly_table_text(*r.df_casi_annuali)));
        yearly_text_->setReadOnly(true);
        yearly_text_->setLineWrapMode(QPlainTextEdit::NoWrap);
        // High enough for eight text lines plus 12 pixels.
        yearly_text_->setFixedHeight(int(QFontMetrics(mono).lineSpacing() * 8 + 12));
        table_col->addWidget(yearly_text_);
    } else {
        auto* none = new QLabel(QStringLiteral("Non è stato possibile calcolare i casi annuali."), table_frame);
        set_role(none, ColorRole::Danger);
        table_col->addWidget(none);
    }
    col->addWidget(table_frame, 0);

    auto* chart_frame = new QGroupBox(QStringLiteral("Istogramma Casistica Annuale"), tab);
    genera_grafico_casistica_annuale(r.df_casi_annuali, chart_frame);
    col->addWidget(chart_frame, 1);
    return tab;
}

void CohortApp::genera_grafico_casistica_annuale(const std::optional<std::vector<YearRow>>& rows, QWidget* frame) {
    // Stored even when empty, so the yearly export can warn about missing data.
    latest_annual_data_ = rows;
    auto* col = new QVBoxLayout(frame);
    // The save button appears even without data; the export then warns.
    col->addWidget(html_bar(frame, this, [this] { export_html_interactive(); }));
    if (!rows || rows->empty()) {
        auto* none = new QLabel(QStringLiteral("Dati annuali non disponibili o insufficienti per il grafico."), frame);
        col->addWidget(none);
        col->addStretch(1);
        return;
    }
    yearly_chart_ = new chart::ChartView(frame);
    yearly_chart_->setMinimumSize(480, 280);
    yearly_chart_->nav_bar()->set_suggested_name(QStringLiteral("casistica_annuale.png"));
    col->addWidget(yearly_chart_, 1);
    draw_yearly_chart(*yearly_chart_, *rows);
}

void CohortApp::export_html_interactive() {
    if (!html_charts_ready(window())) return;
    if (!latest_annual_data_ || latest_annual_data_->empty()) {
        dialogs().warning(window(), QStringLiteral("Attenzione"), QStringLiteral("Nessun dato annuale da esportare."));
        return;
    }
    // Captures this, so the figure reads latest_annual_data_ when save_html_page builds it.
    save_html_page(window(), QStringLiteral("casistica_annuale.html"), [this] { return yearly_figure(*latest_annual_data_); });
}

void CohortApp::export_distribuzione_html() {
    // Without results this returns silently, unlike the yearly export, which warns.
    if (!html_charts_ready(window()) || !latest_results_) return;
    save_html_page(window(), QStringLiteral("distribuzione.html"), [this] { return distribution_figure(*latest_results_); });
}

QStringList CohortApp::key_statistics() const {
    QStringList out;
    // Empty until the general tab has been built.
    if (!stats_frame_) return out;
    // Only direct children of the frame are read: the heading and line labels of the statistics.
    for (auto* l : stats_frame_->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) out << l->text();
    return out;
}

}  // namespace corvane
