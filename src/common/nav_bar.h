#pragma once
// The navigation bar under a chart, as desktop charting tools have it: home (back to the full
// view), back and forward through the views visited, pan, zoom by box, and save the image as
// PNG or PDF. The wheel zooms at any time, around the pointer. The save path comes from a
// callback, so the application's dialog seam can answer it.
#include <qcustomplot.h>

#include <QLabel>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <vector>

namespace corvane::chart {

// The ranges of every axis of a plot, in the order of QCustomPlot::axisRect()->axes().
struct View {
    std::vector<QCPRange> ranges;
    bool operator==(const View& o) const;
};

class NavBar : public QWidget {
    Q_OBJECT
public:
    enum class Mode { None, Pan, Zoom };

    explicit NavBar(QCustomPlot* plot, QWidget* parent = nullptr);

    // The current view becomes the full view; the history starts again from it.
    void set_home();
    View current_view() const;
    void apply_view(const View& v);
    // Called when the user has moved the view: it is added to the history when it differs.
    void record_view();

    void home();
    void back();
    void forward();
    bool can_back() const { return at_ > 0; }
    bool can_forward() const { return at_ + 1 < int(history_.size()); }
    // At the full view with no history besides it: as set_home() left it.
    bool at_fresh_home() const { return history_.size() == 1 && current_view() == history_.front(); }

    void set_mode(Mode m);
    Mode mode() const { return mode_; }

    // Asked for the path with a suggested file name; an empty answer cancels. Without one the
    // application's dialog seam asks (dialogs().save_file).
    using SavePathFn = std::function<QString(const QString& suggested_name)>;
    void set_save_path_provider(SavePathFn fn) { save_path_ = std::move(fn); }
    void set_suggested_name(const QString& name) { suggested_name_ = name; }
    // Writes the chart as PDF when the path ends in .pdf, otherwise as PNG (".png" added when
    // the name has no extension), through a temporary file renamed over the target. Throws
    // with a readable message.
    static void save_image(QCustomPlot* plot, const QString& path);

    // Text at the right end of the bar (the pointer's coordinates).
    void set_coordinates(const QString& text);

signals:
    // A failure while saving, with its message, for the window to show (unconnected, the bar
    // shows an error box through the dialog seam).
    void save_failed(const QString& message);
    void saved(const QString& path);

private:
    void on_save();
    void update_buttons();
    QToolButton* add_button(const QString& icon, const QString& tip, bool checkable);

    QCustomPlot* plot_;
    std::vector<View> history_;
    int at_ = -1;
    Mode mode_ = Mode::None;
    SavePathFn save_path_;
    QString suggested_name_ = QStringLiteral("grafico.png");
    QToolButton *home_ = nullptr, *back_ = nullptr, *forward_ = nullptr, *pan_ = nullptr, *zoom_ = nullptr,
                *save_ = nullptr;
    QLabel* coords_ = nullptr;
    QTimer* wheel_timer_ = nullptr;
};

}  // namespace corvane::chart
