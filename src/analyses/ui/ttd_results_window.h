#pragma once
// The window of one TTD run: the shares of closed and open treatments at the landmark months
// as a table and a chart, and the export of that run's per-patient table as "xKaplanM"; beside
// them, in a second tab, the Kaplan–Meier estimate of the same run.
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

#include <memory>

#include "analyses/ttd_model.h"

class QCustomPlot;
class QTabWidget;

namespace corvane {

class KmPanel;

class TtdResultsWindow : public QWidget {
    Q_OBJECT
public:
    // `enrollment` keeps alive the patients that `result` points at.
    TtdResultsWindow(QWidget* parent, std::shared_ptr<const Enrollment> enrollment,
                     std::shared_ptr<const TtdResult> result, long gap_days);

    void export_xkaplanm_table();

    QTableWidget* table() const { return table_; }
    QCustomPlot* plot() const { return plot_; }
    QPushButton* export_button() const { return export_; }
    QTabWidget* tabs() const { return tabs_; }
    KmPanel* km_panel() const { return km_; }

private:
    void draw_chart();

    std::shared_ptr<const Enrollment> enrollment_;
    std::shared_ptr<const TtdResult> result_;
    QTableWidget* table_ = nullptr;
    QCustomPlot* plot_ = nullptr;
    QPushButton* export_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    KmPanel* km_ = nullptr;
};

}  // namespace corvane
