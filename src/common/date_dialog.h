#pragma once
// The modal day-month-year prompt. Constructing it shows it; once the constructor returns the
// user has closed it and `result` holds "{d}-{m}-{y}" or nothing.
#include <QDialog>
#include <QString>
#include <optional>

class QLineEdit;

namespace corvane {

// Day and month trimmed and padded to 2 characters, year trimmed; none when a part is empty or
// the day or month is "00". The parts are not checked further: the caller reads the date.
std::optional<QString> date_dialog_result(const QString& day, const QString& month, const QString& year);

class DateDialog : public QDialog {
    Q_OBJECT
public:
    // `show` false builds the dialog without running it (tests drive it themselves).
    DateDialog(QWidget* parent, const QString& title, const QString& prompt, bool show = true);

    std::optional<QString> result;

    QLineEdit* day_entry() const { return day_; }
    QLineEdit* month_entry() const { return month_; }
    QLineEdit* year_entry() const { return year_; }

    void confirm();
    void cancel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* day_;
    QLineEdit* month_;
    QLineEdit* year_;
};

}  // namespace corvane
