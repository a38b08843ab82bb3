#pragma once
// "🌍 EMA rwd studies": a CSV export of EMA's catalogue of real-world-data studies in fourteen
// fixed columns, filtered at every edit; a web address in "URL LINK" opens on request.
#include "pharmacovigilance/ui/ema_browser_app.h"

namespace corvane {

class EMARWDStudiesApp : public EmaBrowserApp {
    Q_OBJECT
public:
    explicit EMARWDStudiesApp(QWidget* window);

    void load_csv() { load_file(); }

protected:
    EmaList read_list(const std::string& path) override;
    void on_cell_clicked(int col, const QString& text) override;
};

}  // namespace corvane
