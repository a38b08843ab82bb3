#pragma once
// "📑 IME list": the EMA Important Medical Events list from its workbook, filtered 300 ms after
// the last edit, at most 5,000 rows in the table.
#include "pharmacovigilance/ui/ema_browser_app.h"

namespace corvane {

class IMEListEMAApp : public EmaBrowserApp {
    Q_OBJECT
public:
    explicit IMEListEMAApp(QWidget* window);

    void load_excel() { load_file(); }
    // The sort buttons and the table for the columns of the list just read.
    void rebuild_table_ui(const QStringList& columns);

    QLabel* version_label() const { return version_label_; }
    QLabel* release_label() const { return release_label_; }

protected:
    EmaList read_list(const std::string& path) override;
    void before_show(const QStringList& columns) override { rebuild_table_ui(columns); }

private:
    QLabel* version_label_ = nullptr;
    QLabel* release_label_ = nullptr;
};

inline constexpr int kImeFilterDelayMs = 300;

}  // namespace corvane
