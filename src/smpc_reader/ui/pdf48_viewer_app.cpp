/*
 * Builds the reader window for section 4.8 of a PDF: a top bar, three reaction filters, the drug
 * name, a preview box, and tabs for the reactions table, the AI assistant and the reactions list.
 * load_and_analyze is the main path. It clears all state of the previous document, reads the
 * section text, builds the reaction table and list, and then runs the filters again. Each filter
 * searches the preview and the table; its hit positions become coloured tags in the preview, and
 * navigate_match moves a focus tag through them. The AI tab reads the path, preview text and
 * reactions through callbacks into this object, so it always sees the current document.
 */
#include "smpc_reader/ui/pdf48_viewer_app.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

#include "common/desktop.h"
#include "common/dialogs.h"
#include "smpc_reader/original_pdf_url.h"
#include "smpc_reader/reaction_list.h"
#include "smpc_reader/reaction_search.h"
#include "smpc_reader/reader_texts.h"
#include "smpc_reader/smpc_analysis.h"
#include "smpc_reader/text_grid.h"
#include "smpc_reader/ui/ai_assistant_tab.h"
#include "smpc_reader/ui/reactions_tab.h"
#include "smpc_reader/ui/reader_style.h"

namespace corvane::smpc::ui {

namespace {

// These buttons get their look from the "readerButton" property rather than their own stylesheet.
// Some callers add a small stylesheet on top to change the padding.
QPushButton* orange_button(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setProperty("readerButton", true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// The width given to every column, both for a filled table and for the empty placeholder.
constexpr int kColumnWidth = 200;
// The number of blank headings shown while no table is loaded.
constexpr int kEmptyColumns = 5;

}  // namespace

// The warning is only informative: the AI tab is still built and reports the missing client when
// it is used. Tabs are added in order: reaction table, AI assistant, reactions list.
// reactions_tab_ is still null while setup_ai_tab runs.
PDF48ViewerApp::PDF48ViewerApp(QWidget* root, AiEnvironment ai) : ToolApp(root), root_(root) {
    if (!ai.startup.available)
        dialogs().warning(root, QStringLiteral("AI non disponibile"),
                          QStringLiteral("Le librerie AI non sono state caricate correttamente.\n\nErrore:\n") + ai.startup.error);
    build_layout(root);
    setup_ai_tab(std::move(ai));
    // The reactions of section 4.8 as (organ class, frequency, term), after the two tabs above.
    reactions_tab_ = new ReactionsTab(tabs_);
    tabs_->addTab(reactions_tab_, QStringLiteral("Reazioni avverse"));
}

// AI workers are stopped before the window's widgets are destroyed.
PDF48ViewerApp::~PDF48ViewerApp() {
    if (ai_tab_) ai_tab_->stop_workers();
}

void PDF48ViewerApp::build_layout(QWidget* root) {
    root->setObjectName(QStringLiteral("readerRoot"));
    root->setWindowTitle(QString::fromUtf8(kReaderTitle));
    root->setStyleSheet(reader_stylesheet());
    root->setAttribute(Qt::WA_StyledBackground, true);
    root->resize(1300, 950);

    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    layout->addWidget(build_top_bar());
    layout->addWidget(build_filter_bar());

    drug_name_ = new QLabel(root);
    drug_name_->setObjectName(QStringLiteral("drugName"));
    drug_name_->setWordWrap(true);
    drug_name_->setMaximumWidth(1100);
    drug_name_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(drug_name_);

    preview_ = new QPlainTextEdit(root);
    preview_->setObjectName(QStringLiteral("previewBox"));
    preview_->setReadOnly(true);
    preview_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Monospace with a fixed-pitch style hint, so Qt picks another fixed-width font when Consolas
    // is missing. This matters for the reactions grid block appended to the preview after the
    // section.
    QFont mono(QStringLiteral("Consolas"));
    mono.setStyleHint(QFont::Monospace);
    mono.setFixedPitch(true);
    mono.setPixelSize(14);
    preview_->setFont(mono);
    preview_->setMinimumHeight(350);
    layout->addWidget(preview_, 1);

    tabs_ = new QTabWidget(root);
    tabs_->setFixedHeight(400);
    tree_ = new QTreeWidget(tabs_);
    tree_->setObjectName(QStringLiteral("tableView"));
    tree_->setRootIsDecorated(false);
    tree_->setItemsExpandable(false);
    tree_->setUniformRowHeights(true);
    tree_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    tree_->header()->setStretchLastSection(false);
    tree_->header()->setSectionsMovable(false);
    // Needs tree_ to exist. It shows the blank five-column table before any file is loaded.
    reset_table_view();
    tabs_->addTab(tree_, QStringLiteral("Tabella Reazioni"));
    layout->addWidget(tabs_);

    auto* legend = new QLabel(QString::fromUtf8(kLegendText), root);
    legend->setObjectName(QStringLiteral("legend"));
    layout->addWidget(legend);
}

QFrame* PDF48ViewerApp::build_top_bar() {
    auto* bar = new QFrame(root_);
    bar->setObjectName(QStringLiteral("topBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(10);
    auto* open = orange_button(QStringLiteral("Apri e Analizza PDF"), bar);
    auto* original = orange_button(QStringLiteral("Vedi PDF Originale"), bar);
    status_ = new QLabel(QStringLiteral("Nessun file selezionato"), bar);
    status_->setObjectName(QStringLiteral("status"));
    status_->setStyleSheet(QStringLiteral("color: %1;").arg(kStatusGray));
    auto* copy = orange_button(QStringLiteral("Copia Testo"), bar);
    row->addWidget(open);
    row->addWidget(original);
    row->addWidget(status_, 1);
    row->addWidget(copy);
    connect(open, &QPushButton::clicked, this, [this] { load_and_analyze(); });
    connect(original, &QPushButton::clicked, this, [this] { open_original_pdf_4_8(); });
    connect(copy, &QPushButton::clicked, this, [this] { copy_to_clipboard(); });
    return bar;
}

QFrame* PDF48ViewerApp::build_filter_bar() {
    auto* bar = new QFrame(root_);
    bar->setObjectName(QStringLiteral("filterBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 8, 10, 6);
    row->setSpacing(24);
    // Each filter is a name, a field, a ">" button and a count label. The event filter installed
    // on the field runs that filter again on every key release. The button only moves forward
    // (direction 1).
    for (int i = 0; i < kReactionFilters; ++i) {
        auto* group = new QGridLayout;
        group->setHorizontalSpacing(6);
        group->setVerticalSpacing(2);
        auto* name = new QLabel(QStringLiteral("Reazione"), bar);
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        FilterWidgets& w = filter_widgets_[static_cast<std::size_t>(i)];
        w.entry = new QLineEdit(bar);
        w.entry->setObjectName(QStringLiteral("filter%1").arg(i + 1));
        w.entry->setProperty("filterField", true);
        w.entry->setPlaceholderText(QStringLiteral("Filtra..."));
        w.entry->setFixedWidth(150);
        w.entry->installEventFilter(this);
        w.btn = orange_button(QStringLiteral(">"), bar);
        w.btn->setFixedWidth(30);
        w.btn->setStyleSheet(QStringLiteral("padding: 6px 0px;"));
        w.lbl = new QLabel(QString::fromLatin1(kInitialFilterLabel), bar);
        w.lbl->setProperty("countLabel", true);
        group->addWidget(name, 0, 0);
        group->addWidget(w.entry, 0, 1);
        group->addWidget(w.btn, 0, 2);
        group->addWidget(w.lbl, 1, 1);
        row->addLayout(group);
        connect(w.btn, &QPushButton::clicked, this, [this, i] { navigate_match(i, 1); });
    }
    row->addStretch(1);
    auto* reset = orange_button(QStringLiteral("Reset"), bar);
    reset->setFixedWidth(60);
    reset->setStyleSheet(QStringLiteral("padding: 6px 0px;"));
    row->addWidget(reset, 0, Qt::AlignTop);
    connect(reset, &QPushButton::clicked, this, [this] { reset_filters(); });
    return bar;
}

void PDF48ViewerApp::setup_ai_tab(AiEnvironment ai) {
    AiAssistantTab::Document doc;
    // Each callback reads the member at call time, so after a later load the AI tab sees the new
    // path and text.
    doc.current_file = [this] { return current_file_path_; };
    doc.preview_text = [this] { return preview_text_content_; };
    // Checked against null because the reactions tab is created only after the AI tab.
    doc.reactions = [this] { return reactions_tab_ ? compact_reactions_table(reactions_tab_->list().reactions) : QString(); };
    ai_tab_ = new AiAssistantTab(std::move(ai), std::move(doc), tabs_);
    tabs_->addTab(ai_tab_, QStringLiteral("Assistente AI (Gemini)"));
}

bool PDF48ViewerApp::eventFilter(QObject* watched, QEvent* event) {
    // Only the filter whose field received the key release is applied again. The event is then
    // passed on to ToolApp, so no key is swallowed.
    if (event->type() == QEvent::KeyRelease) {
        for (int i = 0; i < kReactionFilters; ++i)
            if (watched == filter_widgets_[static_cast<std::size_t>(i)].entry) apply_filters(i);
    }
    return ToolApp::eventFilter(watched, event);
}

void PDF48ViewerApp::set_status(const QString& text, const char* colour) {
    status_->setText(text);
    status_->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
    // Listeners outside the window get the same status text through the status_shown signal.
    emit status_shown(text);
}

void PDF48ViewerApp::repaint_window() { root_->repaint(); }

void PDF48ViewerApp::load_file_from_path(const QString& path) {
    // Paths rejected by is_start_pdf_path are ignored without any message.
    if (!is_start_pdf_path(path)) return;
    current_file_path_ = path;
    load_and_analyze(path);
}

void PDF48ViewerApp::load_and_analyze(const std::optional<QString>& direct_path) {
    QString path;
    if (direct_path) {
        path = *direct_path;
    } else {
        // Cancelling the file dialog returns before anything is cleared, so the current document
        // stays on screen.
        auto chosen = dialogs().open_file(root_, QStringLiteral("Seleziona PDF"), QStringLiteral("PDF (*.pdf)"));
        if (!chosen) return;
        path = *chosen;
    }
    // The path is recorded before the analysis, so it stays set even if the analysis fails; the
    // original-PDF button and section 5.1 requests then use it.
    current_file_path_ = path;
    set_status(analysis_status_text(path), kStatusYellow);
    // Nothing of the previous document survives: text, name, tags, table and its headings.
    preview_->clear();
    clear_tags();
    reset_table_view();
    df_.reset();
    preview_text_content_.clear();
    drug_name_->clear();
    reactions_tab_->clear();
    // The repaint shows the cleared window and the yellow status before the slow PDF read starts.
    repaint_window();

    try {
        const std::string file = path.toStdString();
        Section48Text text = read_section_4_8(file);
        preview_text_content_ = text.section_text;
        drug_name_->setText(drug_name_label(text.drug_name));
        preview_->setPlainText(preview_text_content_);

        set_status(table_extraction_status_text(), kStatusOrange);
        repaint_window();
        // Only the pages that read_section_4_8 listed as table pages are searched for reaction
        // tables.
        std::optional<ReactionsTable> table = build_reactions_table(collect_reaction_tables(file, text.table_pages));
        if (table) {
            df_ = std::move(table);
            fill_table_view();
            // The grid block is appended to the box only. preview_text_content_ keeps just the
            // section text for copying and for the AI, while the filters search the whole box,
            // grid included.
            QTextCursor end(preview_->document());
            end.movePosition(QTextCursor::End);
            end.insertText(reactions_grid_block(*df_));
            set_status(QStringLiteral("Analisi completata"), kStatusGreen);
        } else {
            set_status(QStringLiteral("Tabella non trovata"), kStatusGray);
        }
        // The reactions list is read on its own: a failure there leaves the rest of the analysis.
        ReactionList reactions;
        try {
            reactions = read_reaction_list(file);
        } catch (const std::exception& e) {
            reactions.problem = QString::fromUtf8(e.what());
        }
        reactions_tab_->show_list(std::move(reactions), path);
        // With no index, all filters run with whatever their fields already hold, so text typed
        // before loading applies to the new document.
        apply_filters();
    } catch (const std::exception& e) {
        // An exception thrown after the section was read leaves its text and drug name on screen;
        // only the table state is dropped.
        df_.reset();
        dialogs().error(root_, QStringLiteral("Errore"), QStringLiteral("Errore:\n") + QString::fromUtf8(e.what()));
        set_status(QStringLiteral("Errore analisi"), kStatusRed);
    }
}

void PDF48ViewerApp::fill_table_view() {
    tree_->clear();
    // Column count and headings come from the table. Each row's string list becomes one item, in
    // table order.
    tree_->setColumnCount(static_cast<int>(df_->columns.size()));
    tree_->setHeaderLabels(df_->columns);
    for (int c = 0; c < df_->columns.size(); ++c) tree_->header()->resizeSection(c, kColumnWidth);
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(df_->rows.size()));
    for (const QStringList& row : df_->rows) items.push_back(new QTreeWidgetItem(row));
    tree_->addTopLevelItems(items);
}

void PDF48ViewerApp::reset_table_view() {
    tree_->clear();
    tree_->setColumnCount(kEmptyColumns);
    // Five empty headings keep the table visibly laid out with no document loaded.
    tree_->setHeaderLabels(QStringList(kEmptyColumns, QString()));
    for (int c = 0; c < kEmptyColumns; ++c) tree_->header()->resizeSection(c, kColumnWidth);
}

void PDF48ViewerApp::update_table_view() {
    if (!df_) return;
    tree_->clear();
    std::array<QString, kReactionFilters> fields;
    for (int i = 0; i < kReactionFilters; ++i) fields[static_cast<std::size_t>(i)] = filter_widgets_[static_cast<std::size_t>(i)].entry->text();
    QList<QTreeWidgetItem*> items;
    // The table is rebuilt from scratch using all filter texts together, not only the filter that
    // changed.
    for (std::size_t r : visible_rows(*df_, fields)) items.push_back(new QTreeWidgetItem(df_->rows[r]));
    tree_->addTopLevelItems(items);
}

int PDF48ViewerApp::matching_rows(int idx) const {
    return count_matching_rows(df_, filter_query(filter_widgets_[static_cast<std::size_t>(idx)].entry->text()));
}

void PDF48ViewerApp::apply_filters(std::optional<int> filter_idx) {
    // Without section text there is nothing to search. This also skips calls made before any load,
    // such as a Reset click.
    if (preview_text_content_.isEmpty()) return;
    std::vector<int> treated;
    if (filter_idx) {
        // An index out of range is ignored. Only the chosen filter's tags are cleared; the other
        // filters keep theirs.
        if (*filter_idx < 0 || *filter_idx >= kReactionFilters) return;
        treated.push_back(*filter_idx);
        match_tags_[static_cast<std::size_t>(*filter_idx)].clear();
    } else {
        // The three indices match the three entries that clear_tags resets in current_match_idx_.
        treated = {0, 1, 2};
        for (auto& tags : match_tags_) tags.clear();
    }
    // Any change to any filter drops the focused hit.
    focus_tag_.reset();

    // The search runs on the box as shown, including any appended grid block, so the hit positions
    // are offsets into the box's text.
    const QString box = preview_->toPlainText();
    for (int i : treated) {
        const auto k = static_cast<std::size_t>(i);
        FilterOutcome outcome = run_reaction_filter(box, df_, filter_widgets_[k].entry->text());
        match_positions_[k] = outcome.hits;
        // -1 marks that no hit of this filter is focused.
        current_match_idx_[k] = -1;
        for (qsizetype start : outcome.hits) match_tags_[k].push_back({QString::fromLatin1(kMatchTags[k].name), start, outcome.hit_length});
        filter_widgets_[k].lbl->setText(outcome.label);
    }
    redraw_tags();
    update_table_view();
}

void PDF48ViewerApp::navigate_match(int idx, int direction) {
    if (idx < 0 || idx >= kReactionFilters) return;
    const auto k = static_cast<std::size_t>(idx);
    // The free function decides the next hit and its label from the hits, the current index, the
    // filter text and the count of matching rows. With no result, nothing changes.
    std::optional<FocusedHit> hit = smpc::navigate_match(match_positions_[k], current_match_idx_[k], direction,
                                                         filter_widgets_[k].entry->text(), matching_rows(idx));
    if (!hit) return;
    current_match_idx_[k] = hit->index;
    focus_tag_ = Tag{QString::fromLatin1(kFocusTag.name), hit->position, hit->length};
    redraw_tags();
    QTextCursor cursor(preview_->document());
    // The position is clamped to the last valid cursor position. characterCount includes the final
    // paragraph separator, so for "abc" it is 4 and the cursor can go to 3 at most.
    cursor.setPosition(static_cast<int>(std::min<qsizetype>(hit->position, preview_->document()->characterCount() - 1)));
    preview_->setTextCursor(cursor);
    preview_->ensureCursorVisible();
    filter_widgets_[k].lbl->setText(hit->label);
}

void PDF48ViewerApp::reset_filters() {
    // Emptying every field and applying all filters resets their tags and labels and shows the
    // full table.
    for (auto& w : filter_widgets_) w.entry->clear();
    apply_filters();
}

void PDF48ViewerApp::copy_to_clipboard() {
    if (preview_text_content_.isEmpty()) return;
    QApplication::clipboard()->setText(preview_text_content_);
    dialogs().information(root_, QStringLiteral("Copiato"), QStringLiteral("Testo copiato."));
}

void PDF48ViewerApp::open_original_pdf_4_8() {
    if (!current_file_path_) {
        dialogs().warning(root_, QStringLiteral("Attenzione"),
                          QStringLiteral("Devi prima caricare un file PDF cliccando su 'Apri e Analizza PDF'."));
        return;
    }
    // desktop().open_url returns error text, which is empty on success.
    const QString error = desktop().open_url(original_pdf_url(*current_file_path_));
    if (!error.isEmpty())
        dialogs().error(root_, QStringLiteral("Errore"), QStringLiteral("Impossibile aprire il PDF originale: ") + error);
}

// Returns the tags of all filters in filter order, with the focus tag last.
std::vector<PDF48ViewerApp::Tag> PDF48ViewerApp::tags() const {
    std::vector<Tag> out;
    for (const auto& tags : match_tags_) out.insert(out.end(), tags.begin(), tags.end());
    if (focus_tag_) out.push_back(*focus_tag_);
    return out;
}

void PDF48ViewerApp::clear_tags() {
    for (auto& tags : match_tags_) tags.clear();
    focus_tag_.reset();
    for (auto& hits : match_positions_) hits.clear();
    // One -1 per filter, matching the value apply_filters sets when no hit is focused.
    current_match_idx_ = {-1, -1, -1};
    preview_->setExtraSelections({});
}

void PDF48ViewerApp::redraw_tags() {
    QList<QTextEdit::ExtraSelection> selections;
    // Tags are clamped to the document's last position, so a tag that ends past the end is cut
    // short and one that starts past the end collapses to nothing.
    const int last = preview_->document()->characterCount() - 1;
    auto add = [&](const Tag& tag, const TagStyle& style) {
        QTextEdit::ExtraSelection sel;
        sel.cursor = QTextCursor(preview_->document());
        sel.cursor.setPosition(static_cast<int>(std::min<qsizetype>(tag.start, last)));
        sel.cursor.setPosition(static_cast<int>(std::min<qsizetype>(tag.start + tag.length, last)), QTextCursor::KeepAnchor);
        sel.format.setBackground(QColor(QLatin1String(style.background)));
        sel.format.setForeground(QColor(QLatin1String(style.foreground)));
        selections.push_back(sel);
    };
    for (std::size_t k = 0; k < match_tags_.size(); ++k)
        for (const Tag& tag : match_tags_[k]) add(tag, kMatchTags[k]);
    // The focus tag is added after all filter tags.
    if (focus_tag_) add(*focus_tag_, kFocusTag);
    preview_->setExtraSelections(selections);
}

}  // namespace corvane::smpc::ui
