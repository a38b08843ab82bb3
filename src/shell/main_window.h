#pragma once
// The suite's main window: the sidebar launcher on the left and the dashboard on the right.
#include <QWidget>

class QVBoxLayout;

namespace corvane {

class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

private:
    QWidget* build_sidebar();
    QWidget* build_dashboard();
    QWidget* build_configuration_card();
    QWidget* build_status_frame();
};

}  // namespace corvane
