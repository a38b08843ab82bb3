/*
 * Declares QtDialogs, the Dialogs implementation that dialogs() creates when none has been set.
 * Its overrides show modal Qt windows and return once those close. A false or std::nullopt result
 * stands for a declined or cancelled prompt.
 */
#pragma once
#include "common/dialogs.h"

namespace corvane {

// Dialogs shown with Qt's own widgets.
class QtDialogs : public Dialogs {
public:
    void information(QWidget* parent, const QString& title, const QString& text) override;
    void warning(QWidget* parent, const QString& title, const QString& text) override;
    void error(QWidget* parent, const QString& title, const QString& text) override;
    // Only Yes gives true; any other way of closing the box gives false.
    bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) override;
    std::optional<QString> open_file(QWidget* parent, const QString& title, const QString& filter) override;
    std::optional<QString> save_file(QWidget* parent, const QString& title, const QString& filter,
                                     const QString& default_suffix, const QString& initial_name) override;
    // The long long value and bounds are clamped into int's range before they reach the prompt.
    std::optional<long long> ask_integer(QWidget* parent, const QString& title, const QString& label, long long value,
                                         long long min, long long max) override;
    // decimals sets how many digits the field shows and accepts after the separator.
    std::optional<double> ask_decimal(QWidget* parent, const QString& title, const QString& label, double value,
                                      double min, double max, int decimals) override;
    std::optional<QString> ask_text(QWidget* parent, const QString& title, const QString& label,
                                    const QString& initial) override;
    std::optional<QString> ask_password(QWidget* parent, const QString& title, const QString& label) override;
    std::optional<QString> ask_date(QWidget* parent, const QString& title, const QString& prompt) override;
};

}  // namespace corvane
