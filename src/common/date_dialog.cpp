/*
 * Builds the modal day-month-year prompt and turns its three entries into one string. The
 * constructor lays out the entries and wires OK and Cancel to confirm() and cancel(); when show is
 * true it runs the dialog before returning. confirm() stores date_dialog_result of the entries and
 * cancel() clears result. An event filter on the day and month entries moves focus on once two
 * characters are typed.
 */
#include "common/date_dialog.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace corvane {

std::optional<QString> date_dialog_result(const QString& day, const QString& month, const QString& year) {
    const QString d = day.trimmed().rightJustified(2, QLatin1Char('0'));
    const QString m = month.trimmed().rightJustified(2, QLatin1Char('0'));
    const QString y = year.trimmed();
    // Emptiness is tested on the unpadded parts; a lone "0" pads to "00" and is refused below.
    // Longer parts stay whole, since rightJustified does not truncate.
    if (day.trimmed().isEmpty() || month.trimmed().isEmpty() || y.isEmpty()) return std::nullopt;
    if (d == QLatin1String("00") || m == QLatin1String("00")) return std::nullopt;
    return d + QLatin1Char('-') + m + QLatin1Char('-') + y;
}

namespace {
QLineEdit* entry(QWidget* parent, int chars) {
    auto* e = new QLineEdit(parent);
    e->setAlignment(Qt::AlignCenter);
    // Room for the given count of '0' characters plus 16 pixels.
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 16);
    return e;
}
}  // namespace

DateDialog::DateDialog(QWidget* parent, const QString& title, const QString& prompt, bool show) : QDialog(parent) {
    setWindowTitle(title);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    auto* label = new QLabel(prompt, this);
    // One line, as wide as the prompt: a wrapped "GG-MM-AAAA" would break at a hyphen.
    label->setWordWrap(false);
    layout->addWidget(label);

    auto* row = new QHBoxLayout();
    row->addStretch(1);
    day_ = entry(this, 3);
    month_ = entry(this, 3);
    year_ = entry(this, 5);
    row->addWidget(day_);
    row->addWidget(new QLabel(QStringLiteral("-"), this));
    row->addWidget(month_);
    row->addWidget(new QLabel(QStringLiteral("-"), this));
    row->addWidget(year_);
    row->addStretch(1);
    layout->addLayout(row);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &DateDialog::confirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &DateDialog::cancel);
    layout->addWidget(buttons);

    day_->installEventFilter(this);
    month_->installEventFilter(this);

    day_->setFocus();
    // The timers use day_ as context, so they are dropped if the entry is destroyed first.
    QTimer::singleShot(10, day_, [this] { day_->setFocus(); });
    QTimer::singleShot(100, day_, [this] { day_->setFocus(); });
    // exec() blocks, so result is already set when the constructor returns.
    if (show) exec();
}

bool DateDialog::eventFilter(QObject* watched, QEvent* event) {
    // After a key release, two characters move on to the next entry.
    if (event->type() == QEvent::KeyRelease) {
        // The year entry has no filter, so focus stops there; the event still goes on to the base
        // class.
        if (watched == day_ && day_->text().size() >= 2) month_->setFocus();
        else if (watched == month_ && month_->text().size() >= 2) year_->setFocus();
    }
    return QDialog::eventFilter(watched, event);
}

void DateDialog::confirm() {
    // The dialog is accepted even when the parts are refused, so an empty result can follow OK.
    result = date_dialog_result(day_->text(), month_->text(), year_->text());
    accept();
}

void DateDialog::cancel() {
    result.reset();
    reject();
}

}  // namespace corvane
