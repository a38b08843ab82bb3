#pragma once
// The SmPC reader window: finds section 4.8 of an SmPC in PDF, shows its cleaned text with the
// adverse-reaction tables as a text grid, the tables in a table view, three reaction filters
// with coloured hits, and the AI assistant in a second tab. The computations are the models of
// smpc_reader (smpc_analysis, reaction_filters, text_grid...); this class owns the widgets.
#include <QString>

#include <array>
#include <optional>
#include <vector>

#include "common/tool_app.h"
#include "smpc_reader/ai_environment.h"
#include "smpc_reader/reaction_filters.h"
#include "smpc_reader/reactions_table.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace corvane::smpc::ui {

class AiAssistantTab;
class ReactionsTab;

inline const char* const kReaderTitle = "Visualizzatore Avanzato Paragrafo 4.8 V32 - AI Powered";
inline const char* const kLegendText =
    "Legenda: molto comune (≥1/10); comune (≥1/100, <1/10); non comune (≥1/1000, <1/100); raro (≥1/10000, <1/1000); "
    "molto raro (<1/10000)";

class PDF48ViewerApp : public ToolApp {
    Q_OBJECT
public:
    // Builds the window in `root` (title, size, colours) and the AI tab on `ai`.
    explicit PDF48ViewerApp(QWidget* root, AiEnvironment ai = process_ai_environment());
    ~PDF48ViewerApp() override;

    bool offers_load_file_from_path() const override { return true; }
    // A non-empty path ending in ".pdf" (any case) is analysed at once; anything else is ignored.
    void load_file_from_path(const QString& path) override;
    // The analysis; without a path, asks for one ("Seleziona PDF").
    void load_and_analyze(const std::optional<QString>& direct_path = std::nullopt);
    // Re-runs one reaction filter (0, 1, 2) or all three.
    void apply_filters(std::optional<int> filter_idx = std::nullopt);
    // Moves the focused hit of filter `idx` by `direction` hits.
    void navigate_match(int idx, int direction = 1);
    void update_table_view();
    void reset_filters();
    void copy_to_clipboard();
    void open_original_pdf_4_8();

    struct FilterWidgets {
        QLineEdit* entry = nullptr;
        QLabel* lbl = nullptr;
        QPushButton* btn = nullptr;
    };
    // A highlight drawn in the preview box.
    struct Tag {
        QString name;
        qsizetype start = 0;
        qsizetype length = 0;
    };

    const std::optional<QString>& current_file_path() const { return current_file_path_; }
    const QString& preview_text_content() const { return preview_text_content_; }
    const std::optional<ReactionsTable>& df() const { return df_; }
    const std::array<FilterWidgets, kReactionFilters>& filter_widgets() const { return filter_widgets_; }
    const std::array<std::vector<qsizetype>, kReactionFilters>& match_positions() const { return match_positions_; }
    const std::array<int, kReactionFilters>& current_match_idx() const { return current_match_idx_; }
    // Tags in drawing order: the three filters' hits, then the focused hit.
    std::vector<Tag> tags() const;

    QLabel* status_label() const { return status_; }
    QLabel* drug_label() const { return drug_name_; }
    QPlainTextEdit* preview_box() const { return preview_; }
    QTreeWidget* table_view() const { return tree_; }
    QTabWidget* tabs() const { return tabs_; }
    AiAssistantTab* ai_tab() const { return ai_tab_; }
    ReactionsTab* reactions_tab() const { return reactions_tab_; }

signals:
    // Each status text as it is shown (the window is repainted at the analysis's steps).
    void status_shown(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_layout(QWidget* root);
    QFrame* build_top_bar();
    QFrame* build_filter_bar();
    void setup_ai_tab(AiEnvironment ai);
    void set_status(const QString& text, const char* colour);
    void repaint_window();
    void fill_table_view();
    void reset_table_view();  // no rows, five empty columns
    void clear_tags();
    void redraw_tags();
    int matching_rows(int idx) const;

    std::optional<QString> current_file_path_;
    QString preview_text_content_;
    std::optional<ReactionsTable> df_;
    std::array<FilterWidgets, kReactionFilters> filter_widgets_{};
    std::array<std::vector<qsizetype>, kReactionFilters> match_positions_{};
    std::array<int, kReactionFilters> current_match_idx_{-1, -1, -1};
    std::array<std::vector<Tag>, kReactionFilters> match_tags_{};
    std::optional<Tag> focus_tag_;

    QWidget* root_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* drug_name_ = nullptr;
    QPlainTextEdit* preview_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    AiAssistantTab* ai_tab_ = nullptr;
    ReactionsTab* reactions_tab_ = nullptr;
};

}  // namespace corvane::smpc::ui
