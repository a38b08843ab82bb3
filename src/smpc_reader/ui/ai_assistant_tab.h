#pragma once
// The AI assistant tab of the reader: summaries of sections 4.8 and 5.1 and free questions on
// them, sent to Google's generative-language service with the user's own key. Section 5.1 is
// read again from the PDF and each request runs on a worker thread of its own; results come
// back to this tab's thread as queued callbacks, so no widget is touched elsewhere.
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "smpc_reader/ai_environment.h"
#include "smpc_reader/section_5_1.h"
#include "smpc_reader/worker_threads.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace corvane::smpc::ui {

inline const char* const kWelcomeText =
    "Benvenuto nell'Assistente AI.\n\n1. Configura la tua API Key di Google Gemini.\n2. Carica un PDF.\n"
    "3. Usa i tasti sopra per riassumere o fare domande.";

// The "Errore" box when the client could not start: what is missing and how to put it right.
QString ai_client_missing_text(const QString& ai_error);

class AiAssistantTab : public QWidget {
    Q_OBJECT
public:
    // What the tab reads of the reader window.
    struct Document {
        std::function<std::optional<QString>()> current_file;
        std::function<QString()> preview_text;
        // The section's adverse reactions as a compact table; empty (or unset) when there are none.
        std::function<QString()> reactions;
    };

    AiAssistantTab(AiEnvironment env, Document document, QWidget* parent);
    ~AiAssistantTab() override;

    void ask_api_key();
    void ai_summarize();
    void ai_summarize_5_1();
    void ai_ask();
    void call_gemini(const QString& prompt);
    void show_ai_response(const QString& text);

    bool has_api_key() const { return !api_key_.isEmpty(); }
    int running_workers() const { return workers_.running(); }
    // Tells running requests to stop and waits for them; their results are dropped.
    void stop_workers() { workers_.cancel_and_wait(); }

    QPushButton* config_button() const { return config_; }
    QPushButton* summarize_4_8_button() const { return summarize_48_; }
    QPushButton* summarize_5_1_button() const { return summarize_51_; }
    QComboBox* section_choice() const { return section_; }
    QLineEdit* question_field() const { return question_; }
    QPushButton* send_button() const { return send_; }
    QPlainTextEdit* response_box() const { return response_; }

private:
    void build_layout();
    // Section 5.1 read on a worker, then `make_prompt` there and call_gemini here.
    void run_5_1_request(QPushButton* button, const QString& waiting_text,
                         std::function<QString(const Section51Data&)> make_prompt);
    void set_buttons_enabled(bool enabled);

    AiEnvironment env_;
    Document document_;
    QString api_key_;
    WorkerThreads workers_;

    QPushButton* config_ = nullptr;
    QPushButton* summarize_48_ = nullptr;
    QPushButton* summarize_51_ = nullptr;
    QComboBox* section_ = nullptr;
    QLineEdit* question_ = nullptr;
    QPushButton* send_ = nullptr;
    QPlainTextEdit* response_ = nullptr;
};

}  // namespace corvane::smpc::ui
