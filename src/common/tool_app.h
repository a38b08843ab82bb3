#pragma once
// What every tool that the launcher opens is: an object constructed with one child window of
// the main window, which it fills with its whole interface and keeps for the window's lifetime.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

namespace corvane {

class ToolApp : public QObject {
    Q_OBJECT
public:
    explicit ToolApp(QWidget* window) : QObject(window), window_(window) {}
    QWidget* window() const { return window_; }

    // Tools that read the universal file by path offer load_file_from_path.
    virtual bool offers_load_file_from_path() const { return false; }
    virtual void load_file_from_path(const QString& path) { (void)path; }
    // The cohort analysis hides its window when built and shows its results from start().
    virtual bool starts_with_file() const { return false; }
    virtual void start(const std::optional<QString>& file_path) { (void)file_path; }

private:
    QPointer<QWidget> window_;
};

}  // namespace corvane
