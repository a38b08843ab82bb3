#pragma once
// The cohort analysis: opened hidden on the universal file, it reads the file once with the
// cycle length of that moment and shows the results mask: key statistics, the sex and PDD
// variability pies, the yearly table and the stacked yearly chart, with two HTML exports.
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <optional>

#include "analyses/cohort_model.h"
#include "common/chart_view.h"
#include "common/pie_chart.h"
#include "common/tool_app.h"

namespace corvane {

class CohortApp : public ToolApp {
    Q_OBJECT
public:
    explicit CohortApp(QWidget* root);

    bool starts_with_file() const override { return true; }
    void start(const std::optional<QString>& file_path) override;

    void esegui_analisi_e_mostra(const std::optional<QString>& file_path);
    void mostra_maschera_risultati(const CohortResult& risultati);
    void genera_grafico_casistica_annuale(const std::optional<std::vector<YearRow>>& rows, QWidget* frame);
    void export_html_interactive();
    void export_distribuzione_html();

    // State and widgets, for the window's tests.
    int gciclo() const { return gciclo_; }
    const std::optional<CohortResult>& latest_results() const { return latest_results_; }
    QTabWidget* tabs() const { return tabs_; }
    // The texts of the key-statistics frame, top to bottom (headings and lines).
    QStringList key_statistics() const;
    QList<chart::PieChart*> pies() const { return pies_; }
    QPlainTextEdit* yearly_text() const { return yearly_text_; }
    chart::ChartView* yearly_chart() const { return yearly_chart_; }

private:
    QWidget* build_general_tab(const CohortResult& r);
    QWidget* build_yearly_tab(const CohortResult& r);

    int gciclo_ = 28;
    std::optional<CohortResult> latest_results_;
    std::optional<std::vector<YearRow>> latest_annual_data_;

    QTabWidget* tabs_ = nullptr;
    QGroupBox* stats_frame_ = nullptr;
    QList<chart::PieChart*> pies_;
    QPlainTextEdit* yearly_text_ = nullptr;
    chart::ChartView* yearly_chart_ = nullptr;
};

}  // namespace corvane
