/*
 * Implements the Qt-backed Dialogs and the process-wide holder behind dialogs(). Message boxes go
 * through show_box, which switches to a scrolling text dialog when the text is long. File dialogs
 * start in the folder that start_folder gives for their kind and record the chosen folder through
 * remember_folder. Integer and text prompts wrap QInputDialog; decimals use a spin box that takes
 * either decimal separator. set_dialogs swaps in another implementation and hands back the
 * previous one.
 */
#include "common/qt_dialogs.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

#include "common/date_dialog.h"
#include "common/recent_folders.h"
#include "common/typed_number.h"

namespace corvane {

namespace {

// A box whose text would grow past the screen shows it in a scrolling area instead.
constexpr int kBoxMaxLines = 18;
constexpr int kBoxMaxChars = 1200;

// Long means at least kBoxMaxLines line breaks, or more than kBoxMaxChars characters. A single
// line of 1201 characters therefore counts as long.
bool long_box_text(const QString& text) { return text.count(QLatin1Char('\n')) >= kBoxMaxLines || text.size() > kBoxMaxChars; }

// Falls back to the primary screen, and to a fixed 1024x768 area when no screen is available.
QRect screen_area(QWidget* parent) {
    QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// True for OK or Yes.
bool show_box(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
              QMessageBox::StandardButtons buttons) {
    // Short text keeps the standard message box, whose exec result is the standard button that was
    // pressed.
    if (!long_box_text(text)) {
        QMessageBox box(icon, title, text, buttons, parent);
        const int answer = box.exec();
        return answer == QMessageBox::Ok || answer == QMessageBox::Yes;
    }
    QDialog dlg(parent);
    dlg.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dlg);
    auto* row = new QHBoxLayout;
    auto* icon_label = new QLabel(&dlg);
    // Any icon other than Critical, Warning or Question, NoIcon included, shows the information
    // picture.
    const QStyle::StandardPixmap picture = icon == QMessageBox::Critical  ? QStyle::SP_MessageBoxCritical
                                           : icon == QMessageBox::Warning ? QStyle::SP_MessageBoxWarning
                                           : icon == QMessageBox::Question ? QStyle::SP_MessageBoxQuestion
                                                                           : QStyle::SP_MessageBoxInformation;
    icon_label->setPixmap(dlg.style()->standardIcon(picture).pixmap(32, 32));
    row->addWidget(icon_label, 0, Qt::AlignTop);
    auto* view = new QPlainTextEdit(&dlg);
    view->setObjectName(QStringLiteral("box_text"));
    view->setReadOnly(true);
    view->setPlainText(text);
    row->addWidget(view, 1);
    layout->addLayout(row);
    // The message-box button flags are converted by value to button-box flags. Yes emits accepted
    // and No emits rejected, so Yes returns true just as Ok does.
    auto* box_buttons = new QDialogButtonBox(QDialogButtonBox::StandardButtons(int(buttons)), &dlg);
    QObject::connect(box_buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(box_buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    layout->addWidget(box_buttons);
    const QRect area = screen_area(parent);
    const QFontMetrics fm(view->font());
    // The line estimate is the line breaks plus one, plus one line per 90 characters to allow for
    // wrapping. For example, 1800 characters over 20 lines give 19 + 1 + 20 = 40 lines.
    const int lines = int(text.count(QLatin1Char('\n'))) + 1 + int(text.size()) / 90;
    // The width allows about 96 average characters plus 120 px for the icon and margins, capped at
    // 90% of the screen width. The height is capped at three quarters of the screen height.
    const int width = std::min(area.width() * 9 / 10, fm.averageCharWidth() * 96 + 120);
    const int height = std::min(area.height() * 3 / 4, fm.lineSpacing() * lines + 120);
    dlg.setMaximumSize(area.size());
    dlg.resize(width, height);
    return dlg.exec() == QDialog::Accepted;
}

// A number field that takes "28,5" as well as "28.5" and shows numbers as the locale writes them.
class DecimalSpinBox : public QDoubleSpinBox {
public:
    using QDoubleSpinBox::QDoubleSpinBox;
    // A parsed value inside the range is Acceptable. A value outside it is Intermediate, so the
    // user can keep typing. Unparsable text stays Intermediate only while typed_number_in_progress
    // accepts it.
    QValidator::State validate(QString& input, int&) const override {
        if (const auto v = parse_typed_number(input))
            return *v >= minimum() && *v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
        return typed_number_in_progress(input) ? QValidator::Intermediate : QValidator::Invalid;
    }
    // Text that does not parse keeps the current value instead of turning into zero.
    double valueFromText(const QString& text) const override { return parse_typed_number(text).value_or(value()); }
};

// A function-local static, so the holder exists on first use regardless of static initialisation
// order.
std::unique_ptr<Dialogs>& slot() {
    static std::unique_ptr<Dialogs> d;
    return d;
}
}  // namespace

Dialogs& dialogs() {
    // Creates a QtDialogs lazily when nothing is set. After set_dialogs(nullptr), the next call
    // creates a fresh one.
    if (!slot()) slot() = std::make_unique<QtDialogs>();
    return *slot();
}

// Returns the replaced implementation, so the caller can restore it later.
std::unique_ptr<Dialogs> set_dialogs(std::unique_ptr<Dialogs> d) {
    auto old = std::move(slot());
    slot() = std::move(d);
    return old;
}

void QtDialogs::information(QWidget* parent, const QString& title, const QString& text) {
    show_box(parent, QMessageBox::Information, title, text, QMessageBox::Ok);
}
void QtDialogs::warning(QWidget* parent, const QString& title, const QString& text) {
    show_box(parent, QMessageBox::Warning, title, text, QMessageBox::Ok);
}
void QtDialogs::error(QWidget* parent, const QString& title, const QString& text) {
    show_box(parent, QMessageBox::Critical, title, text, QMessageBox::Ok);
}
bool QtDialogs::ask_yes_no(QWidget* parent, const QString& title, const QString& text) {
    return show_box(parent, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No);
}

std::optional<QString> QtDialogs::open_file(QWidget* parent, const QString& title, const QString& filter) {
    // The kind keys the remembered folder by open/save and by the filter's extensions, so each
    // dialog resumes where the last one with the same patterns ended.
    const QString kind = file_dialog_kind(false, filter);
    QFileDialog dlg(parent, title, start_folder(kind), filter);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    // A cancel or an empty selection gives nullopt and leaves the remembered folders untouched.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    const QString path = dlg.selectedFiles().first();
    remember_folder(kind, path);
    return path;
}

std::optional<QString> QtDialogs::save_file(QWidget* parent, const QString& title, const QString& filter,
                                            const QString& default_suffix, const QString& initial_name) {
    const QString kind = file_dialog_kind(true, filter);
    QFileDialog dlg(parent, title, start_folder(kind), filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(default_suffix);
    // With an empty initial name, the dialog keeps its own proposal.
    if (!initial_name.isEmpty()) dlg.selectFile(initial_name);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    const QString path = dlg.selectedFiles().first();
    remember_folder(kind, path);
    return path;
}

std::optional<long long> QtDialogs::ask_integer(QWidget* parent, const QString& title, const QString& label,
                                                long long value, long long min, long long max) {
    bool ok = false;
    // QInputDialog::getInt works in int, so the value and bounds are clamped into int's range. For
    // example, a max of 10^10 becomes INT_MAX, and the int result widens back to long long.
    const auto clamp = [](long long v) { return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, v))); };
    const int v = QInputDialog::getInt(parent, title, label, clamp(value), clamp(min), clamp(max), 1, &ok);
    if (!ok) return std::nullopt;
    return v;
}

std::optional<double> QtDialogs::ask_decimal(QWidget* parent, const QString& title, const QString& label,
                                             double value, double min, double max, int decimals) {
    QDialog dlg(parent);
    dlg.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dlg);
    layout->addWidget(new QLabel(label, &dlg));
    auto* field = new DecimalSpinBox(&dlg);
    field->setDecimals(decimals);
    field->setRange(min, max);
    field->setValue(value);
    field->selectAll();
    layout->addWidget(field);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    layout->addWidget(buttons);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    // Commits any text still being edited, so the value returned matches what is shown in the
    // field.
    field->interpretText();
    return field->value();
}

std::optional<QString> QtDialogs::ask_text(QWidget* parent, const QString& title, const QString& label,
                                           const QString& initial) {
    bool ok = false;
    const QString v = QInputDialog::getText(parent, title, label, QLineEdit::Normal, initial, &ok);
    // Text that is confirmed while empty returns an empty string, which differs from the nullopt
    // that Cancel gives.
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
    // No exec call is made here: the answer is read straight from the dialog's result field after
    // construction.
    return d.result;
}

}  // namespace corvane
