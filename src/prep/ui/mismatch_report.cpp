/*
 * Shows the outcome of a join-key check as a modal dialog. The top part shows totals and three
 * count cells from KeyStats. Below are two side-by-side lists of keys found in only one table.
 * stat_cell and key_section build the repeated parts. key_section hands its text edit back through
 * a reference, which is how list1_ and list2_ get set for list(). One button accepts and closes
 * the dialog.
 */
#include "prep/ui/mismatch_report.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "prep/ui/prep_widgets.h"

namespace corvane::prep::ui {

namespace {

// A nonzero count is shown in the Danger colour and zero in Primary; for example, 3 keys only in
// T1 shows red and 0 shows the primary colour.
QString count_colour(std::size_t n) {
    return n > 0 ? role_color(ColorRole::Danger).name() : role_color(ColorRole::Primary).name();
}

// A caption in 9 pt above the number in 12 pt bold, both centred; the number's colour comes from a
// stylesheet.
QWidget* stat_cell(QWidget* parent, const QString& caption, std::size_t value, const QString& colour) {
    auto* cell = new QWidget(parent);
    auto* layout = new QVBoxLayout(cell);
    layout->addWidget(make_label(caption, cell, QStringLiteral("Helvetica"), 9), 0, Qt::AlignHCenter);
    auto* number = make_label(QString::number(value), cell, QStringLiteral("Helvetica"), 12, true);
    number->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
    layout->addWidget(number, 0, Qt::AlignHCenter);
    return cell;
}

// The new text edit is written to `list`, so the caller's member points at the widget inside this
// box.
QGroupBox* key_section(QWidget* parent, const QString& title, const QString& subtitle, const QString& frame_colour,
                       const std::vector<std::string>& keys, QPlainTextEdit*& list) {
    auto* box = new QGroupBox(title, parent);
    // QString::arg fills every %1, so one colour sets both the border and the title.
    box->setStyleSheet(QStringLiteral("QGroupBox { border: 2px solid %1; margin-top: 12px; padding-top: 8px; }"
                                      "QGroupBox::title { color: %1; subcontrol-origin: margin; left: 8px; }")
                           .arg(frame_colour));
    auto* layout = new QVBoxLayout(box);
    auto* sub = make_label(subtitle, box, QStringLiteral("Helvetica"), 9, false, true);
    sub->setWordWrap(true);
    sub->setMaximumWidth(400);
    layout->addWidget(sub);
    list = new QPlainTextEdit(box);
    list->setReadOnly(true);
    QFont mono(QStringLiteral("Consolas"), 10);
    mono.setStyleHint(QFont::Monospace);
    list->setFont(mono);
    // Room for 15 lines of the 10 pt font plus 12 px for the frame.
    list->setMinimumHeight(QFontMetrics(mono).lineSpacing() * 15 + 12);
    QString text;
    // With no keys, the list shows the all-matched message while the total below still reads 0.
    if (keys.empty()) {
        text = QStringLiteral("Tutti i codici hanno una corrispondenza!");
    } else {
        QStringList lines;
        // One bullet line per key, in the order given.
        for (const auto& k : keys) lines << QStringLiteral("• ") + q(k);
        text = lines.join('\n');
    }
    list->setPlainText(text);
    layout->addWidget(list, 1);
    layout->addWidget(make_label(QStringLiteral("Totale: %1").arg(keys.size()), box, QStringLiteral("Helvetica"), 9, true), 0,
                      Qt::AlignRight);
    return box;
}

}  // namespace

// The cell counts come from the KeyStats argument, while each section's total is the size of its
// key vector; the two come from separate arguments.
MismatchReport::MismatchReport(QWidget* parent, const std::vector<std::string>& only_t1,
                               const std::vector<std::string>& only_t2, const std::string& key1,
                               const std::string& key2, const KeyStats& s)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("⚠️ Analisi Corrispondenze Join"));
    resize(950, 700);
    setModal(true);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 20, 20, 20);
    auto* heading = make_label(QStringLiteral("📊 RIEPILOGO CORRISPONDENZE JOIN"), this, QStringLiteral("Helvetica"), 16, true);
    set_role(heading, ColorRole::Primary);
    root->addWidget(heading);

    auto* panel = new QFrame(this);
    panel->setStyleSheet(QStringLiteral("QFrame { background: #3a3f44; border-radius: 4px; }"));
    auto* panel_layout = new QVBoxLayout(panel);
    panel_layout->setContentsMargins(15, 15, 15, 15);
    auto* totals = new QHBoxLayout;
    totals->addWidget(make_label(QStringLiteral("T1: %1 univoci / %2 righe").arg(s.total_t1).arg(s.total_rows_t1), panel,
                                 QStringLiteral("Helvetica"), 10, true));
    totals->addStretch(1);
    totals->addWidget(make_label(QStringLiteral("T2: %1 univoci / %2 righe").arg(s.total_t2).arg(s.total_rows_t2), panel,
                                 QStringLiteral("Helvetica"), 10, true));
    panel_layout->addLayout(totals);
    auto* cells = new QHBoxLayout;
    cells->addWidget(stat_cell(panel, QStringLiteral("Match T1 in T2"), s.matches, role_color(ColorRole::Success).name()));
    cells->addWidget(stat_cell(panel, QStringLiteral("Solo T1"), s.only_t1, count_colour(s.only_t1)));
    cells->addWidget(stat_cell(panel, QStringLiteral("Solo T2"), s.only_t2, count_colour(s.only_t2)));
    panel_layout->addLayout(cells);
    root->addWidget(panel);

    // This heading is added whatever the counts are.
    auto* warning = make_label(QStringLiteral("⚠️ RILEVATE DISCREPANZE NELLE CHIAVI DI COLLEGAMENTO"), this,
                               QStringLiteral("Helvetica"), 12, true);
    set_role(warning, ColorRole::Danger);
    root->addWidget(warning);

    auto* sections = new QHBoxLayout;
    sections->addWidget(key_section(this, QStringLiteral("Presenti solo in TABELLA 1"),
                                    QStringLiteral("Codici in '%1' non trovati in Tabella 2").arg(q(key1)),
                                    role_color(ColorRole::Danger).name(), only_t1, list1_),
                        1);
    sections->addWidget(key_section(this, QStringLiteral("Presenti solo in TABELLA 2"),
                                    QStringLiteral("Codici in '%1' non trovati in Tabella 1").arg(q(key2)),
                                    role_color(ColorRole::Warning).name(), only_t2, list2_),
                        1);
    root->addLayout(sections, 1);

    auto* ok = make_button(QStringLiteral("Ho capito, procedi"), ColorRole::Primary, this);
    // Padding is appended to the role style that make_button set, so the colours stay.
    ok->setStyleSheet(ok->styleSheet() + QStringLiteral("QPushButton { padding: 10px 20px; }"));
    root->addWidget(ok, 0, Qt::AlignHCenter);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace corvane::prep::ui
