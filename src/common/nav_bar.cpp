/*
 * Builds a tool row under a QCustomPlot that keeps a history of axis views, moves through that
 * history, switches the plot between plain, drag-to-pan and box-zoom interaction, and saves the
 * plot as an image. A view is a snapshot of every axis range. record_view appends a view when the
 * plot has moved and drops any forward entries, while at_ indexes the entry on screen. A
 * single-shot timer folds wheel steps into one entry, and drags and boxes are recorded just after
 * the mouse release. Saving asks a callback or the dialog seam for a path, writes through an
 * atomic file, and reports the outcome by a signal or an error box.
 */
#include "common/nav_bar.h"

#include <QMetaMethod>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include "common/dialogs.h"
#include "data/atomic_file.h"

namespace corvane::chart {

// Views are equal only with the same axis count and exactly equal bounds on each axis, with no
// tolerance, so a range that moved by rounding counts as a new view.
bool View::operator==(const View& o) const {
    if (ranges.size() != o.ranges.size()) return false;
    for (std::size_t i = 0; i < ranges.size(); ++i)
        if (ranges[i].lower != o.ranges[i].lower || ranges[i].upper != o.ranges[i].upper) return false;
    return true;
}

namespace {

// Icons drawn in the palette's text colour, so they read on a dark or a light bar.
QIcon draw_icon(const QString& name, const QColor& c) {
    // Each icon is stroked on a 48-pixel square that the button shows at 20 pixels; an unknown
    // name draws nothing and gives a blank icon.
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    if (name == "home") {
        path.moveTo(8, 24); path.lineTo(24, 9); path.lineTo(40, 24);
        path.moveTo(13, 20); path.lineTo(13, 39); path.lineTo(35, 39); path.lineTo(35, 20);
        path.moveTo(21, 39); path.lineTo(21, 29); path.lineTo(27, 29); path.lineTo(27, 39);
    } else if (name == "back" || name == "forward") {
        const bool b = name == "back";
        // Back and forward share one arrow: s and o map x to 48 - x for forward, so the shaft from
        // 38 to 10 becomes 10 to 38 and the head points right.
        const double s = b ? 1 : -1, o = b ? 0 : 48;
        path.moveTo(o + s * 38, 24); path.lineTo(o + s * 10, 24);
        path.moveTo(o + s * 21, 13); path.lineTo(o + s * 10, 24); path.lineTo(o + s * 21, 35);
    } else if (name == "pan") {
        path.moveTo(24, 6); path.lineTo(24, 42); path.moveTo(6, 24); path.lineTo(42, 24);
        path.moveTo(19, 11); path.lineTo(24, 6); path.lineTo(29, 11);
        path.moveTo(19, 37); path.lineTo(24, 42); path.lineTo(29, 37);
        path.moveTo(11, 19); path.lineTo(6, 24); path.lineTo(11, 29);
        path.moveTo(37, 19); path.lineTo(42, 24); path.lineTo(37, 29);
    } else if (name == "zoom") {
        path.addEllipse(QPointF(20, 20), 12, 12);
        path.moveTo(29, 29); path.lineTo(41, 41);
        path.moveTo(14, 20); path.lineTo(26, 20);
    } else if (name == "save") {
        path.moveTo(8, 8); path.lineTo(34, 8); path.lineTo(40, 14); path.lineTo(40, 40); path.lineTo(8, 40);
        path.closeSubpath();
        path.addRect(15, 8, 16, 10);
        path.addRect(14, 26, 20, 14);
    }
    p.drawPath(path);
    return QIcon(pm);
}

}  // namespace

NavBar::NavBar(QCustomPlot* plot, QWidget* parent) : QWidget(parent), plot_(plot) {
    // The layout is set on this widget before any button is made, because add_button appends each
    // one through layout().
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    home_ = add_button("home", tr("Vista iniziale"), false);
    back_ = add_button("back", tr("Vista precedente"), false);
    forward_ = add_button("forward", tr("Vista successiva"), false);
    pan_ = add_button("pan", tr("Sposta (trascina con il mouse)"), true);
    zoom_ = add_button("zoom", tr("Ingrandisci un riquadro"), true);
    save_ = add_button("save", tr("Salva immagine (PNG o PDF)"), false);
    row->addStretch(1);
    coords_ = new QLabel(this);
    coords_->setObjectName("chartCoordinates");
    row->addWidget(coords_);

    connect(home_, &QToolButton::clicked, this, &NavBar::home);
    connect(back_, &QToolButton::clicked, this, &NavBar::back);
    connect(forward_, &QToolButton::clicked, this, &NavBar::forward);
    // clicked carries the new checked state, so unchecking the active tool returns to Mode::None,
    // and set_mode unchecks the other tool's button.
    connect(pan_, &QToolButton::clicked, this, [this](bool on) { set_mode(on ? Mode::Pan : Mode::None); });
    connect(zoom_, &QToolButton::clicked, this, [this](bool on) { set_mode(on ? Mode::Zoom : Mode::None); });
    connect(save_, &QToolButton::clicked, this, &NavBar::on_save);

    // The wheel zooms around the pointer on every axis of the plot; a burst of wheel steps
    // makes one entry of the history.
    plot_->setInteraction(QCP::iRangeZoom, true);
    wheel_timer_ = new QTimer(this);
    wheel_timer_->setSingleShot(true);
    // Each wheel step restarts the 400 ms timer, so only a pause that long records the view; for
    // example, ten steps 100 ms apart make one history entry.
    wheel_timer_->setInterval(400);
    connect(wheel_timer_, &QTimer::timeout, this, &NavBar::record_view);
    connect(plot_, &QCustomPlot::mouseWheel, this, [this] { wheel_timer_->start(); });
    // A drag or a zoom box ends with the mouse release; the plot applies it first.
    connect(plot_, &QCustomPlot::mouseRelease, this, [this] {
        // With no tool active, a release records nothing and wheel zooms are left to the timer;
        // the zero-delay timer runs record_view only once the event loop has finished the release.
        if (mode_ != Mode::None) QTimer::singleShot(0, this, &NavBar::record_view);
    });
    // The home view is captured from the axes as they are now, so a plot whose ranges are set
    // later needs set_home called again.
    set_mode(Mode::None);
    set_home();
}

QToolButton* NavBar::add_button(const QString& icon, const QString& tip, bool checkable) {
    auto* b = new QToolButton(this);
    b->setObjectName(icon);
    // The colour is read from the palette once, when the button is made, so a later palette change
    // leaves the icons as drawn.
    b->setIcon(draw_icon(icon, palette().color(QPalette::ButtonText)));
    b->setIconSize(QSize(20, 20));
    b->setToolTip(tip);
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    layout()->addWidget(b);
    return b;
}

View NavBar::current_view() const {
    View v;
    // There is one range per axis, in axisRect()->axes() order, and apply_view relies on the same
    // order.
    for (QCPAxis* a : plot_->axisRect()->axes()) v.ranges.push_back(a->range());
    return v;
}

void NavBar::apply_view(const View& v) {
    const QList<QCPAxis*> axes = plot_->axisRect()->axes();
    // Only as many axes as both sides have are set: a view with fewer ranges leaves the remaining
    // axes alone, and extra ranges are ignored.
    for (int i = 0; i < axes.size() && std::size_t(i) < v.ranges.size(); ++i) axes[i]->setRange(v.ranges[std::size_t(i)]);
    plot_->replot();
}

void NavBar::set_home() {
    // The history is reset to one entry, so back and forward both become disabled.
    history_.assign(1, current_view());
    at_ = 0;
    update_buttons();
}

void NavBar::record_view() {
    const View v = current_view();
    // at_ is -1 only before set_home, when the history is empty; otherwise an unchanged view adds
    // nothing.
    if (at_ >= 0 && history_[std::size_t(at_)] == v) return;
    // Entries after at_ are dropped before the append, so moving after going back discards the
    // forward views; for example, history A B C with at_ 1 and a new view D leaves A B D.
    history_.resize(std::size_t(at_ + 1));
    history_.push_back(v);
    at_ = int(history_.size()) - 1;
    update_buttons();
}

void NavBar::home() {
    if (history_.empty()) return;
    // Like the other tools: home is a new step, so back returns to where the user was.
    record_view();
    if (current_view() == history_.front()) return;
    apply_view(history_.front());
    record_view();
}

void NavBar::back() {
    // A wheel zoom still waiting on the timer is recorded now, so back returns to the view before
    // it; for example, history A, zoom to B, back: B becomes entry 1 and A is shown, whereas
    // without this step can_back would be false.
    wheel_timer_->stop();
    record_view();
    if (!can_back()) return;
    --at_;
    apply_view(history_[std::size_t(at_)]);
    update_buttons();
}

void NavBar::forward() {
    // Unlike back, no pending view is recorded first, so a wheel zoom not yet recorded is replaced
    // by the next view in the history.
    if (!can_forward()) return;
    ++at_;
    apply_view(history_[std::size_t(at_)]);
    update_buttons();
}

void NavBar::set_mode(Mode m) {
    mode_ = m;
    pan_->setChecked(m == Mode::Pan);
    zoom_->setChecked(m == Mode::Zoom);
    // Dragging is on only in pan mode, while wheel zoom stays on in every mode, as set in the
    // constructor.
    plot_->setInteraction(QCP::iRangeDrag, m == Mode::Pan);
    // With srmZoom, the plot zooms to the dragged rectangle itself, and the release handler then
    // records the result.
    plot_->setSelectionRectMode(m == Mode::Zoom ? QCP::srmZoom : QCP::srmNone);
    plot_->setCursor(m == Mode::Pan ? Qt::OpenHandCursor : (m == Mode::Zoom ? Qt::CrossCursor : Qt::ArrowCursor));
}

void NavBar::update_buttons() {
    back_->setEnabled(can_back());
    forward_->setEnabled(can_forward());
}

void NavBar::set_coordinates(const QString& text) { coords_->setText(text); }

void NavBar::save_image(QCustomPlot* plot, const QString& path) {
    QString target = path;
    QString suffix = QFileInfo(target).suffix().toLower();
    // Only a missing suffix is filled in, so any suffix other than pdf, such as .jpg, is still
    // written as PNG under that name.
    if (suffix.isEmpty()) {
        target += ".png";
        suffix = "png";
    }
    AtomicFile file(target.toStdString());
    const QString temp = QString::fromStdString(file.temp_path());
    // Width and height 0 keep the plot's current size, 1.0 is the scale, -1 the default quality,
    // and 96 the resolution stored in the PNG.
    const bool ok = suffix == "pdf" ? plot->savePdf(temp) : plot->savePng(temp, 0, 0, 1.0, -1, 96);
    // Throwing here skips commit, and on_save turns the message into a signal or an error box.
    if (!ok) throw std::runtime_error("Impossibile salvare l'immagine in " + target.toStdString());
    file.commit();
}

void NavBar::on_save() {
    QString path;
    // A provider, when set, replaces the dialog entirely, and either way the request gets
    // suggested_name_.
    if (save_path_) {
        path = save_path_(suggested_name_);
    } else {
        path = dialogs()
                   .save_file(this, tr("Salva immagine"), tr("Immagine PNG (*.png);;Documento PDF (*.pdf)"),
                              QStringLiteral("png"), suggested_name_)
                   .value_or(QString());
    }
    // An empty path, from a cancelled dialog or provider, ends the save silently.
    if (path.isEmpty()) return;
    try {
        save_image(plot_, path);
        emit saved(path);
    } catch (const std::exception& e) {
        const QString message = QString::fromStdString(e.what());
        // Nobody listening: the bar shows the box itself.
        if (isSignalConnected(QMetaMethod::fromSignal(&NavBar::save_failed))) emit save_failed(message);
        else dialogs().error(this, tr("Errore"), message);
    }
}

}  // namespace corvane::chart
