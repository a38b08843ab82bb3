#include "common/qt_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

#include <climits>

#include "common/date_dialog.h"

namespace corvane {

namespace {
std::unique_ptr<Dialogs>& slot() {
    static std::unique_ptr<Dialogs> d;
    return d;
}
}  // namespace

Dialogs& dialogs() {
    if (!slot()) slot() = std::make_unique<QtDialogs>();
    return *slot();
}

std::unique_ptr<Dialogs> set_dialogs(std::unique_ptr<Dialogs> d) {
    auto old = std::move(slot());
    slot() = std::move(d);
    return old;
}

void QtDialogs::information(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::information(parent, title, text);
}
void QtDialogs::warning(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::warning(parent, title, text);
}
void QtDialogs::error(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::critical(parent, title, text);
}
bool QtDialogs::ask_yes_no(QWidget* parent, const QString& title, const QString& text) {
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::open_file(QWidget* parent, const QString& title, const QString& filter) {
    const QString path = QFileDialog::getOpenFileName(parent, title, QString(), filter);
    if (path.isEmpty()) return std::nullopt;
    return path;
}

std::optional<QString> QtDialogs::save_file(QWidget* parent, const QString& title, const QString& filter,
                                            const QString& default_suffix, const QString& initial_name) {
    QFileDialog dlg(parent, title, QString(), filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(default_suffix);
    if (!initial_name.isEmpty()) dlg.selectFile(initial_name);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return dlg.selectedFiles().first();
}

std::optional<long long> QtDialogs::ask_integer(QWidget* parent, const QString& title, const QString& label,
                                                long long value, long long min, long long max) {
    bool ok = false;
    const auto clamp = [](long long v) { return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, v))); };
    const int v = QInputDialog::getInt(parent, title, label, clamp(value), clamp(min), clamp(max), 1, &ok);
    if (!ok) return std::nullopt;
    return v;
}

std::optional<double> QtDialogs::ask_decimal(QWidget* parent, const QString& title, const QString& label,
                                             double value, double min, double max, int decimals) {
    bool ok = false;
    const double v = QInputDialog::getDouble(parent, title, label, value, min, max, decimals, &ok);
    if (!ok) return std::nullopt;
    return v;
}

std::optional<QString> QtDialogs::ask_text(QWidget* parent, const QString& title, const QString& label,
                                           const QString& initial) {
    bool ok = false;
    const QString v = QInputDialog::getText(parent, title, label, QLineEdit::Normal, initial, &ok);
    if (!ok) return std::nullopt;
    return v;
}

std::optional<QString> QtDialogs::ask_password(QWidget* parent, const QString& title, const QString& label) {
    bool ok = false;
    const QString v = QInputDialog::getText(parent, title, label, QLineEdit::Password, QString(), &ok);
    if (!ok) return std::nullopt;
    return v;
}

std::optional<QString> QtDialogs::ask_date(QWidget* parent, const QString& title, const QString& prompt) {
    DateDialog d(parent, title, prompt);
    return d.result;
}

}  // namespace corvane
