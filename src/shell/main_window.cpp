/*
 * Builds the main window: a fixed-width sidebar of tool links and buttons, and the dashboard with
 * its configuration card and status card. Each widget the dashboard functions use is stored in
 * UI_WIDGETS under a key, and dashboard.cpp and the drug panel code find it only by that key. So
 * the keys here must match the ones they use, and the window must be built before any of them
 * runs. Buttons, the switch and key releases in the two settings fields call straight into the
 * dashboard and launcher functions.
 */
#include "shell/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "common/theme.h"
#include "shell/dashboard.h"
#include "dataset/dashboard_figures.h"
#include "dataset/drug_mapping_panel.h"
#include "dataset/global_state.h"
#include "shell/launcher.h"
#include "shell/ui_widgets.h"

namespace corvane {

namespace {

constexpr int kSidebarWidth = 260;
const char* const kSidebarBackground = "#1a252f";

// The weight is Bold or Normal; there is no other weight.
QFont helvetica(int size, bool bold = false, bool italic = false) {
    QFont f(QStringLiteral("Helvetica"), size, bold ? QFont::Bold : QFont::Normal, italic);
    return f;
}

// The role is applied only when one is given.
QLabel* label(QWidget* parent, const QString& text, const QFont& font, std::optional<ColorRole> role = std::nullopt) {
    auto* l = new QLabel(text, parent);
    l->setFont(font);
    if (role) set_role(l, *role);
    return l;
}

// A second widget under the same key replaces the first in UI_WIDGETS.
QLabel* keyed_label(QWidget* parent, const std::string& key, const QString& text, const QFont& font, ColorRole role) {
    auto* l = label(parent, text, font, role);
    UI_WIDGETS[key] = l;
    return l;
}

// Button texts show "&" as it is, not as a keyboard mnemonic.
QString button_text(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

// Width of `chars` zero digits plus 12 pixels of padding. With a zero 7 pixels wide, 10 characters
// give 82.
int char_width(const QWidget* w, int chars) { return w->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 12; }

// Runs a function on every key release of a widget.
class KeyReleaseHook : public QObject {
public:
    // Parented to the watched widget, so the hook is deleted with it.
    KeyReleaseHook(QObject* parent, std::function<void()> f) : QObject(parent), f_(std::move(f)) {}

protected:
    // Returning false lets the event reach the widget as usual. On release the field's text
    // already holds the typed key. Any key counts, arrows included.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyRelease) f_();
        return false;
    }

private:
    std::function<void()> f_;
};

void on_key_release(QWidget* w, std::function<void()> f) { w->installEventFilter(new KeyReleaseHook(w, std::move(f))); }

}  // namespace

// UI_WIDGETS is cleared first, so every key points at this window's widgets and none at a window
// built earlier.
MainWindow::MainWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("RWD 2026  Quor Suite 2026 v34"));
    resize(1400, 950);
    UI_WIDGETS.clear();
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // The sidebar keeps its fixed width; the dashboard gets all the stretch.
    root->addWidget(build_sidebar());
    root->addWidget(build_dashboard(), 1);
}

QWidget* MainWindow::build_sidebar() {
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("sidebar"));
    bar->setFixedWidth(kSidebarWidth);
    // Scoped by object name, so only the sidebar and its labels get the dark background and white
    // text.
    bar->setStyleSheet(QStringLiteral("QFrame#sidebar { background: %1; } QFrame#sidebar QLabel { color: #ffffff; background: %1; }")
                           .arg(QLatin1String(kSidebarBackground)));
    auto* col = new QVBoxLayout(bar);
    col->setContentsMargins(0, 10, 0, 10);
    col->setSpacing(2);

    auto* title = label(bar, QStringLiteral("RWD CORVANE"), helvetica(15, true));
    title->setAlignment(Qt::AlignCenter);
    col->addWidget(title);

    // The first heading gets 10 pixels above it, each later one 20.
    bool first_section = true;
    auto section = [&](const QString& text) {
        col->addSpacing(first_section ? 10 : 20);
        first_section = false;
        auto* l = label(bar, text, helvetica(12, true));
        l->setStyleSheet(QStringLiteral("color: #5dade2;"));
        l->setAlignment(Qt::AlignCenter);
        col->addWidget(l);
    };
    // Puts the button in its own row, with `side` pixels of margin on both sides and the given
    // spacing above and below.
    auto wrap = [&](QPushButton* b, int side, int above, int below) {
        col->addSpacing(above);
        auto* row = new QHBoxLayout();
        row->setContentsMargins(side, 0, side, 0);
        row->addWidget(b);
        col->addLayout(row);
        col->addSpacing(below);
    };
    auto link = [&](const QString& text, std::function<void()> action, int above = 0) {
        auto* b = new QPushButton(button_text(text), bar);
        b->setProperty("link", true);
        b->setCursor(Qt::PointingHandCursor);
        // The sidebar is the connection's context, so the connection ends with it.
        QObject::connect(b, &QPushButton::clicked, bar, std::move(action));
        wrap(b, 12, above, 0);
        return b;
    };
    auto styled = [&](const QString& text, std::function<void()> action, ColorRole role, bool outlined, int side,
                      int above, int below) {
        auto* b = new QPushButton(button_text(text), bar);
        set_button_style(b, role, outlined);
        QObject::connect(b, &QPushButton::clicked, bar, std::move(action));
        wrap(b, side, above, below);
        return b;
    };
    // The two names are string literals, so the closure can keep their pointers. open_app's
    // returned window is not used.
    auto tool = [](const char* cls, const char* title, bool universal = false) {
        return [cls, title, universal] { open_app(cls, QString::fromUtf8(title), universal); };
    };

    section(QStringLiteral("Dati & Preparazione"));
    link(QStringLiteral("⚙ Aggregatore (aggegV6)"), tool("ExcelGrouperApp", "Excel Aggregator"));
    link(QStringLiteral("👤 Pseudoanonimizza"), tool("PseudoApp", "Pseudoanonimizzazione"));
    link(QStringLiteral("📊 Aggregatore Avanzato (V1)"), tool("ExcelAggregatorApp", "Excel Aggregator Pro"));
    section(QStringLiteral("Analisi RWD"));
    // With the last argument true, open_app refuses these tools until a universal file is loaded.
    link(QStringLiteral("📈 Curve & TTD"), tool("CurvaApp", "Curva Arruolamento", true));
    link(QStringLiteral("💊 Aderenze"), tool("AdherenceApp", "Analisi Aderenze", true));
    link(QStringLiteral("👥 Popolazione"), tool("CohortApp", "Cohort Analysis", true));
    link(QStringLiteral("🗓 Drug Timeline"), tool("TimelineApp", "Timeline Analisi", true));
    styled(QStringLiteral("🔍 Cerca Evidenze"), cerca_evidenze_cmd, ColorRole::Info, false, 12, 10, 0);
    section(QStringLiteral("Farmacovigilanza"));
    link(QStringLiteral("🛡 Analisi gravità e PT"), tool("ExcelProcessorApp", "Farmacovigilanza - Gravità e PT"));
    link(QStringLiteral("📋 Protocollo ADRs"), tool("ExcelProcessorPTApp", "Farmacovigilanza - Protocollo PT"));
    link(QStringLiteral("📑 IME list"), tool("IMEListEMAApp", "Farmacovigilanza - IME List EMA"));
    link(QStringLiteral("🌍 EMA rwd studies"), tool("EMARWDStudiesApp", "Farmacovigilanza - EMA RWD Studies"));
    link(QStringLiteral("🔍 Consulta RCP"), launch_pdf_reader_v1);
    section(QStringLiteral("Registri"));
    link(QStringLiteral("🔒 Aperti e Chiusi"), tool("RazE1App", "Registri - Aperti/Chiusi"));
    link(QStringLiteral("🚀 File Innovativi"), tool("InnovativiApp", "Registri - File Innovativi"));
    link(QStringLiteral("📖 Manuale Struttura"), open_structure_pdf, 20);
    link(QStringLiteral("📖 Manuale Utente"), open_user_manual_pdf);
    // The stretch pushes the last three buttons to the bottom of the sidebar.
    col->addStretch(1);
    styled(QStringLiteral("📊 Apri StatsDirect"), launch_stats_direct, ColorRole::Light, true, 20, 10, 10);
    styled(QStringLiteral("⚖ Proprietà & Liberatoria"), show_disclaimer, ColorRole::Warning, true, 20, 10, 5);
    styled(QStringLiteral("Esci"), [] { QApplication::quit(); }, ColorRole::Danger, true, 20, 5, 10);
    return bar;
}

QWidget* MainWindow::build_dashboard() {
    auto* content = new QWidget(this);
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(20, 20, 20, 20);
    col->setSpacing(0);

    auto* header = new QHBoxLayout();
    header->addWidget(label(content, QStringLiteral("Dashboard Generale"), helvetica(24, true)));
    header->addWidget(label(content, QStringLiteral("v34"), helvetica(14, true), ColorRole::Secondary), 0, Qt::AlignBottom);
    header->addStretch(1);
    col->addLayout(header);
    col->addSpacing(20);
    col->addWidget(build_configuration_card());
    // The status frame takes all the spare height.
    col->addWidget(build_status_frame(), 1);

    auto* footer = label(content, QStringLiteral("v2026.ZQ.v34 - Lumetrix Monolithic Build"), helvetica(9), ColorRole::Secondary);
    col->addWidget(footer, 0, Qt::AlignRight);
    return content;
}

// Four columns: the file, the two global settings, the date figures and the drug label panel. Each
// value widget is registered here under the key the dashboard code looks up.
QWidget* MainWindow::build_configuration_card() {
    auto* card = new QGroupBox(QStringLiteral("Configurazione Universale"), this);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(0);
    const QFont bold10 = helvetica(10, true);

    // Column 1: the file.
    auto* c1 = new QVBoxLayout();
    c1->addWidget(label(card, QStringLiteral("File Excel di Lavoro:"), bold10));
    // Uses the window's current font; the registered label is then added to the column through
    // UI_WIDGETS.
    keyed_label(card, "loaded_file", QStringLiteral("Nessun file selezionato"), font(), ColorRole::Danger);
    c1->addWidget(UI_WIDGETS["loaded_file"]);
    auto* buttons = new QHBoxLayout();
    auto* choose = new QPushButton(QStringLiteral("📂 Scegli File"), card);
    set_button_style(choose, ColorRole::Info, true);
    choose->setMinimumWidth(char_width(choose, 12));
    connect(choose, &QPushButton::clicked, this, [] { load_universal_file(); });
    auto* refresh = new QPushButton(QStringLiteral("🔄 Aggiorna"), card);
    set_button_style(refresh, ColorRole::Secondary, true);
    refresh->setMinimumWidth(char_width(refresh, 10));
    connect(refresh, &QPushButton::clicked, this, [] { refresh_drug_labels(); });
    buttons->addWidget(choose);
    buttons->addWidget(refresh);
    buttons->addStretch(1);
    c1->addLayout(buttons);
    // Starts unchecked, matching the unchanged filter flag; each toggle sets it through
    // toggle_sd_filter.
    auto* toggle = new QCheckBox(QStringLiteral("Escludi Single Delivery = yes\n(per app file universale)"), card);
    toggle->setProperty("switch", true);
    toggle->setChecked(false);
    connect(toggle, &QCheckBox::toggled, this, [](bool on) { toggle_sd_filter(on); });
    UI_WIDGETS["sd_toggle"] = toggle;
    c1->addWidget(toggle);
    c1->addStretch(1);
    row->addLayout(c1);
    row->addSpacing(40);

    // Column 2: the global settings.
    auto* c2 = new QVBoxLayout();
    c2->addWidget(label(card, QStringLiteral("Giorni Ciclo (Global):"), bold10));
    // Filled from the current global. Each key release parses the text again and recomputes the
    // date labels.
    auto* gciclo = new QLineEdit(QString::number(GLOBAL_GCICLO), card);
    gciclo->setFixedWidth(char_width(gciclo, 10));
    UI_WIDGETS["entry_gciclo"] = gciclo;
    on_key_release(gciclo, [] { update_global_gciclo(); });
    c2->addWidget(gciclo);
    // The status starts as OK with the current value; only later edits can change it.
    c2->addWidget(keyed_label(card, "gciclo_status", QStringLiteral("OK (%1 gg)").arg(GLOBAL_GCICLO), font(), ColorRole::Success));
    c2->addSpacing(15);
    c2->addWidget(label(card, QStringLiteral("Soglia Tratt. Brevi (erog/somm <):"), bold10));
    auto* threshold = new QLineEdit(QString::number(GLOBAL_SHORT_TREAT_THRESHOLD), card);
    threshold->setFixedWidth(char_width(threshold, 10));
    UI_WIDGETS["entry_short_treat"] = threshold;
    // Each key release re-checks the threshold and recomputes the short-treatment line.
    on_key_release(threshold, [] { update_short_treatments(); });
    c2->addWidget(threshold);
    c2->addWidget(keyed_label(card, "short_treat_status", QStringLiteral("OK (%1)").arg(GLOBAL_SHORT_TREAT_THRESHOLD), font(),
                              ColorRole::Success));
    c2->addStretch(1);
    row->addLayout(c2);
    row->addSpacing(40);

    // Column 3: the date statistics.
    auto* c3 = new QVBoxLayout();
    c3->addWidget(label(card, QStringLiteral("Statistiche Date (Global):"), bold10));
    const QFont small = helvetica(9);
    // The same initial texts that a load writes back when a file has no usable dates.
    const DateLabels initial = initial_date_labels();
    c3->addWidget(keyed_label(card, "date_min", QString::fromStdString(initial.date_min), small, ColorRole::Info));
    c3->addWidget(keyed_label(card, "date_max", QString::fromStdString(initial.date_max), small, ColorRole::Info));
    c3->addWidget(keyed_label(card, "date_proj", QString::fromStdString(initial.date_proj), small, ColorRole::Success));
    c3->addWidget(keyed_label(card, "date_diff", QString::fromStdString(initial.date_diff), small, ColorRole::Warning));
    c3->addStretch(1);
    row->addLayout(c3);
    row->addSpacing(40);

    // Column 4: drug labels.
    auto* c4 = new QVBoxLayout();
    c4->addWidget(label(card, QStringLiteral("Labels Drug ID (solo per timeline):"), bold10));
    auto* canvas = new QScrollArea(card);
    // A fixed 100-pixel strip. The container is resized to the scroll area, so long lists scroll
    // vertically.
    canvas->setFixedHeight(100);
    canvas->setWidgetResizable(true);
    canvas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    canvas->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    canvas->setStyleSheet(QStringLiteral("QScrollArea { background: #2b3e50; border: none; } "
                                         "QWidget#drug_list_container { background: #2b3e50; }"));
    // Created without a parent; setWidget below makes the scroll area its parent.
    auto* container = new QWidget();
    container->setObjectName(QStringLiteral("drug_list_container"));
    auto* list = new QVBoxLayout(container);
    list->setContentsMargins(2, 2, 2, 2);
    list->setSpacing(0);
    // This first stretch is removed by the first rebuild, which adds its own.
    list->addStretch(1);
    canvas->setWidget(container);
    UI_WIDGETS["drug_list_canvas"] = canvas;
    UI_WIDGETS["drug_list_container"] = container;
    // Hands over a callback that rebuilds the panel from DF_GLOBAL.
    set_drug_mapping_panel_rebuild([] { update_drug_mapping_ui(); });
    c4->addWidget(canvas);
    c4->addStretch(1);
    row->addLayout(c4, 1);
    return card;
}

QWidget* MainWindow::build_status_frame() {
    auto* frame = new QFrame(this);
    auto* col = new QVBoxLayout(frame);
    col->setContentsMargins(20, 20, 20, 20);
    col->addWidget(label(frame, QStringLiteral("Benvenuto nella Suite RWD CORVANE Lumetrix"), helvetica(16, false, true),
                         ColorRole::Secondary));

    auto* card = new QGroupBox(QStringLiteral("Stato Corrente"), frame);
    auto* c = new QVBoxLayout(card);
    c->setContentsMargins(20, 20, 20, 20);
    // Registered under "dashboard_file", which the load and cancel paths rewrite.
    c->addWidget(keyed_label(card, "dashboard_file", QStringLiteral("Nessun file caricato"), helvetica(12), ColorRole::Light));
    const StatisticsLabels empty = EmptyStatisticsLabels::make();
    // These keys are the ones kStatisticsKeys and the snapshot list use, plus "short_treatments";
    // a key that differs would leave that label unwritten.
    const std::pair<const char*, std::string> stats[] = {
        {"hospitals", empty.hospitals},
        {"drugs", empty.drugs},
        {"pdds", empty.pdds},
        {"single_delivery", empty.single_delivery},
        {"unique_codes", empty.unique_codes},
        {"total_records", empty.total_records},
        {"short_treatments", EmptyStatisticsLabels::short_treatments(GLOBAL_SHORT_TREAT_THRESHOLD)},
    };
    for (const auto& [key, text] : stats) {
        auto* l = keyed_label(card, key, QString::fromStdString(text), helvetica(10), ColorRole::Secondary);
        l->setWordWrap(true);
        l->setMaximumWidth(800);
        l->setAlignment(Qt::AlignLeft);
        c->addWidget(l);
    }
    const QFont mono(QStringLiteral("Consolas"), 10);
    // Builds a read-only, non-wrapping monospace text area with its own colours, and registers it
    // under `key`.
    auto text_area = [&](const std::string& key, int lines, const char* fg, const char* bg, bool border) {
        auto* t = new QPlainTextEdit(card);
        t->setReadOnly(true);
        QFont f = mono;
        f.setStyleHint(QFont::Monospace);
        t->setFont(f);
        t->setLineWrapMode(QPlainTextEdit::NoWrap);
        t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        t->setStyleSheet(QStringLiteral("QPlainTextEdit { color: %1; background: %2; %3 }")
                             .arg(QLatin1String(fg), QLatin1String(bg), border ? QString() : QStringLiteral("border: none;")));
        // Room for the lines and for the horizontal scroll bar that long rows bring.
        t->setFixedHeight(t->fontMetrics().lineSpacing() * lines + 12 + t->horizontalScrollBar()->sizeHint().height());
        UI_WIDGETS[key] = t;
        return t;
    };
    c->addSpacing(8);
    c->addWidget(label(card, QStringLiteral("Anteprima per Drug ID (una riga per farmaco):"), helvetica(10, true), ColorRole::Secondary));
    // The per-drug preview, six lines high, without a border.
    c->addWidget(text_area("preview_text", 6, "#ffffff", "#2b3e50", false));
    c->addSpacing(8);
    c->addWidget(label(card, QStringLiteral("Dati Processati (Prime 3 righe, Colonne A-N):"), helvetica(10, true), ColorRole::Warning));
    // The processed-data preview, four lines high, with a border.
    c->addWidget(text_area("preview_text_processed", 4, "#f39c12", "#2c3e50", true));
    c->addSpacing(8);
    auto* hint = label(card,
                       QStringLiteral("Utilizza la Sidebar a sinistra per accedere agli strumenti.\nI moduli Analisi utilizzeranno "
                                      "automaticamente il file universale se selezionato."),
                       helvetica(10), ColorRole::Secondary);
    hint->setAlignment(Qt::AlignCenter);
    c->addWidget(hint);
    c->addStretch(1);
    col->addWidget(card, 1);
    return frame;
}

}  // namespace corvane
