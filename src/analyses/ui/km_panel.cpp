/*
 * Builds the Kaplan–Meier tab. The constructor fills the two choice boxes, adds the chart and the
 * text below it, wires each box change to refresh and calls refresh once, so the tab opens already
 * drawn. refresh works out analysis_ again from the shared enrollment and TTD result and redraws.
 * The two exports read what refresh left behind, analysis_ and the chart's axis, so the workbook
 * matches the figure on screen.
 */
#include "analyses/ui/km_panel.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

#include "analyses/km_workbook.h"
#include "common/dialogs.h"
#include "common/theme.h"

namespace corvane {

namespace {

// The first item of the groups box. refresh tells it apart by index 0, not by its text.
const QString kNone = QStringLiteral("nessuno");

// The chosen path without its extension, so that the three pictures sit side by side.
QString figure_base(const QString& path) {
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    // For example, "out/km.PNG" gives "out/km", from which the three files are named. Any other
    // suffix is kept whole, so "km.jpg" gives "km.jpg.png" and so on.
    if (suffix == "png" || suffix == "svg" || suffix == "pdf") return path.left(path.size() - suffix.size() - 1);
    return path;
}

// The theme's border rule drops the style's own room for the drop-down arrow from the size
// hint: the widest item, the arrow and the padding set the width instead.
void fit_to_items(QComboBox* box) {
    int widest = 0;
    for (int i = 0; i < box->count(); ++i)
        widest = std::max(widest, box->fontMetrics().horizontalAdvance(box->itemText(i)));
    // 44 px of room for the arrow and padding: a widest item of 100 px gives a minimum width of
    // 144.
    box->setMinimumWidth(widest + 44);
}

}  // namespace

KmPanel::KmPanel(QWidget* parent, std::shared_ptr<const Enrollment> enrollment, std::shared_ptr<const TtdResult> result)
    : QWidget(parent), enrollment_(std::move(enrollment)), result_(std::move(result)) {
    auto* col = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout();
    bar->addWidget(new QLabel(QStringLiteral("Gruppi:"), this));
    groups_ = new QComboBox(this);
    groups_->addItem(kNone);
    for (const auto& name : km_group_columns(*enrollment_)) groups_->addItem(QString::fromStdString(name));
    fit_to_items(groups_);
    bar->addWidget(groups_);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(QStringLiteral("Intervallo al 95%:"), this));
    conf_ = new QComboBox(this);
    // Each item carries its enum value as data, so refresh reads the type back without relying on
    // the order. LogLog comes first and is therefore the default.
    for (KmConfType t : {KmConfType::LogLog, KmConfType::Log, KmConfType::Plain})
        conf_->addItem(QString::fromLatin1(conf_type_name(t)), static_cast<int>(t));
    fit_to_items(conf_);
    bar->addWidget(conf_);
    bar->addStretch(1);
    figure_ = new QPushButton(QStringLiteral("🖼️ Esporta Figura"), this);
    set_button_style(figure_, ColorRole::Info, false);
    table_ = new QPushButton(QStringLiteral("💾 Esporta Tabella KM"), this);
    set_button_style(table_, ColorRole::Success, false);
    bar->addWidget(figure_);
    bar->addWidget(table_);
    col->addLayout(bar);

    chart_ = new KmChart(this);
    col->addWidget(chart_, 1);
    medians_ = new QLabel(this);
    medians_->setWordWrap(true);
    col->addWidget(medians_);

    // The boxes are connected only after they are filled. Adding their first items therefore
    // cannot run refresh before chart_ exists.
    connect(groups_, &QComboBox::currentIndexChanged, this, &KmPanel::refresh);
    connect(conf_, &QComboBox::currentIndexChanged, this, &KmPanel::refresh);
    connect(figure_, &QPushButton::clicked, this, &KmPanel::export_figure);
    connect(table_, &QPushButton::clicked, this, &KmPanel::export_table);
    refresh();
}

void KmPanel::refresh() {
    std::optional<std::string> by;
    // Index 0 means no grouping; any other index passes the column name as shown in the box.
    if (groups_->currentIndex() > 0) by = groups_->currentText().toStdString();
    const auto type = static_cast<KmConfType>(conf_->currentData().toInt());
    try {
        // On failure the previous analysis, figure and text stay as they were, because the draw
        // and the text update are skipped.
        analysis_ = km_analysis(*enrollment_, *result_, by, type);
    } catch (const std::exception& e) {
        dialogs().error(this, QStringLiteral("Errore"), QString::fromUtf8(e.what()));
        return;
    }
    chart_->draw(analysis_);
    QStringList lines;
    // One line per group, such as "A: 120 pazienti, 45 eventi. " followed by the median text.
    for (const auto& g : analysis_.groups)
        lines << QStringLiteral("%1: %2 pazienti, %3 eventi. %4")
                     .arg(QString::fromStdString(g.name))
                     .arg(g.n)
                     .arg(g.events)
                     .arg(QString::fromStdString(km_median_text(g.median)));
    if (analysis_.logrank)
        lines << QStringLiteral("%1 (chi-quadro %2, gradi di libertà %3)")
                     .arg(QString::fromStdString(km_logrank_text(*analysis_.logrank)))
                     .arg(analysis_.logrank->chisq, 0, 'f', 3)
                     .arg(analysis_.logrank->df);
    lines << QStringLiteral("Pazienti senza durata, esclusi: %1").arg(analysis_.excluded);
    medians_->setText(lines.join('\n'));
}

void KmPanel::export_figure() {
    const auto path = dialogs().save_file(this, QStringLiteral("Salva Figura Kaplan–Meier"),
                                          QStringLiteral("Immagini (*.png *.svg *.pdf)"), QStringLiteral("png"),
                                          QStringLiteral("kaplan_meier.png"));
    if (!path) return;
    // All three formats are written even when the chosen name already ends in one of them; the
    // success box lists the three paths.
    const QString base = figure_base(*path);
    const QString png = base + ".png", svg = base + ".svg", pdf = base + ".pdf";
    try {
        chart_->save_figure(png, svg, pdf);
    } catch (const std::exception& e) {
        dialogs().error(this, QStringLiteral("Errore Export"), QStringLiteral("Errore:\n") + QString::fromUtf8(e.what()));
        return;
    }
    dialogs().information(this, QStringLiteral("Export Completo"),
                          QStringLiteral("Figura salvata correttamente:\n%1\n%2\n%3").arg(png, svg, pdf));
}

void KmPanel::export_table() {
    const auto path = dialogs().save_file(this, QStringLiteral("Salva Tabella Kaplan–Meier"), QStringLiteral("Excel (*.xlsx)"),
                                          QStringLiteral("xlsx"), QStringLiteral("kaplan_meier.xlsx"));
    if (!path) return;
    try {
        // The table uses the axis stored by the chart's last draw, so its time points are the
        // figure's ticks.
        export_km_workbook(analysis_, chart_->axis(), path->toStdString());
    } catch (const std::exception& e) {
        dialogs().error(this, QStringLiteral("Errore Salvataggio"),
                        QStringLiteral("Errore durante l'esportazione: ") + QString::fromUtf8(e.what()));
        return;
    }
    dialogs().information(this, QStringLiteral("Export Completo"), QStringLiteral("File salvato correttamente:\n") + *path);
}

}  // namespace corvane
