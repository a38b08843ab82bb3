#pragma once
// The one seam for every dialog: file dialogs, the four kinds of message box, the number, text
// and password prompts and the date prompt. The application uses Qt's; tests install a scripted
// one that answers in order and records every box.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QWidget;

namespace corvane {

enum class BoxKind { Information, Warning, Error, YesNo };

class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual void information(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void warning(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void error(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) = 0;

    // `filter` in Qt's form, e.g. "Excel files (*.xlsx *.xls)". None when cancelled.
    virtual std::optional<QString> open_file(QWidget* parent, const QString& title, const QString& filter) = 0;
    // Adds `default_suffix` (without dot) when the name typed has none.
    virtual std::optional<QString> save_file(QWidget* parent, const QString& title, const QString& filter,
                                             const QString& default_suffix, const QString& initial_name = {}) = 0;

    virtual std::optional<long long> ask_integer(QWidget* parent, const QString& title, const QString& label,
                                                 long long value, long long min, long long max) = 0;
    virtual std::optional<double> ask_decimal(QWidget* parent, const QString& title, const QString& label,
                                              double value, double min, double max, int decimals) = 0;
    virtual std::optional<QString> ask_text(QWidget* parent, const QString& title, const QString& label,
                                            const QString& initial = {}) = 0;
    virtual std::optional<QString> ask_password(QWidget* parent, const QString& title, const QString& label) = 0;
    // The date prompt: "{d}-{m}-{y}" or none.
    virtual std::optional<QString> ask_date(QWidget* parent, const QString& title, const QString& prompt) = 0;
};

// The dialogs in use; Qt's until another is installed.
Dialogs& dialogs();
// Installs another implementation (tests); returns the previous one.
std::unique_ptr<Dialogs> set_dialogs(std::unique_ptr<Dialogs> d);

}  // namespace corvane
