#pragma once
// The Kaplan–Meier tab of the TTD results: the "Gruppi" choice (nessuno or a column of the
// universal file), the interval's scale, the figure with its at-risk table, the medians, and the
// two exports: the figure as PNG, SVG and PDF in one action, and the workbook of the drawn table.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <memory>

#include "analyses/km_analysis.h"
#include "analyses/ui/km_chart.h"

namespace corvane {

class KmPanel : public QWidget {
    Q_OBJECT
public:
    KmPanel(QWidget* parent, std::shared_ptr<const Enrollment> enrollment, std::shared_ptr<const TtdResult> result);

    // Draws again with the current choices.
    void refresh();
    void export_figure();
    void export_table();

    const KmAnalysis& analysis() const { return analysis_; }
    KmChart* chart() const { return chart_; }
    QComboBox* groups_box() const { return groups_; }
    QComboBox* conf_box() const { return conf_; }
    QLabel* medians_label() const { return medians_; }
    QPushButton* figure_button() const { return figure_; }
    QPushButton* table_button() const { return table_; }

private:
    std::shared_ptr<const Enrollment> enrollment_;
    std::shared_ptr<const TtdResult> result_;
    KmAnalysis analysis_;
    QComboBox* groups_ = nullptr;
    QComboBox* conf_ = nullptr;
    KmChart* chart_ = nullptr;
    QLabel* medians_ = nullptr;
    QPushButton* figure_ = nullptr;
    QPushButton* table_ = nullptr;
};

}  // namespace corvane
