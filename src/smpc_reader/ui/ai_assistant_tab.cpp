/*
 * Builds the AI tab's widgets and sends each button to a request. Section 4.8 requests use the
 * preview text the reader window already holds. Section 5.1 requests first read the PDF again on a
 * worker and then post the finished prompt back to this thread. Every request ends in call_gemini,
 * which checks the client and the key on the UI thread, disables the three action buttons, and
 * runs the network call on a worker; the posted answer or failure text enables them again. The key
 * is loaded from the key store at construction, and ask_api_key can replace it.
 */
#include "smpc_reader/ui/ai_assistant_tab.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

#include "common/dialogs.h"
#include "smpc_reader/ai_client.h"
#include "smpc_reader/ai_prompts.h"
#include "smpc_reader/ui/reader_style.h"

namespace corvane::smpc::ui {

namespace {

// Shown when the preview text is empty, meaning no section 4.8 text has been read.
const QString kNoPdf = QStringLiteral("Carica e analizza prima un PDF.");
// Shown when the reader window reports no file path; section 5.1 needs the file because it is
// extracted again from the PDF.
const QString kNoFullPdf = QStringLiteral("Verifica che sia prima stato caricato il pdf completo.");

// The button is parented to `parent`, which owns it. Its colours come from coloured_button_style
// with a hover shade.
QPushButton* button(const QString& text, const QString& colour, const QString& hover, int width, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setStyleSheet(coloured_button_style(colour, hover));
    b->setMinimumWidth(width);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

}  // namespace

// Only the first line of the error is quoted: an error "timeout\nmore detail" shows as "timeout".
// %1 receives the client component's name.
QString ai_client_missing_text(const QString& ai_error) {
    return QStringLiteral(
               "Il client AI (%1) non è disponibile: nessuna richiesta può essere inviata.\n\n"
               "Dettaglio: %2\n\n"
               "Per installarlo: installare il supporto TLS di Qt 6 (su Debian/Ubuntu i pacchetti libqt6network6 e "
               "libssl3; su Windows le librerie OpenSSL 3 accanto all'eseguibile) oppure correggere l'indirizzo del "
               "servizio AI (variabile d'ambiente CORVANE_GEMINI_BASE_URL o impostazione ai/gemini_base_url), poi "
               "riavviare Consulta RCP.")
        .arg(QString::fromLatin1(kAiClientComponent), ai_error.section('\n', 0, 0));
}

// Without a key store, api_key_ stays empty until the user enters one through ask_api_key.
AiAssistantTab::AiAssistantTab(AiEnvironment env, Document document, QWidget* parent)
    : QWidget(parent), env_(std::move(env)), document_(std::move(document)), workers_(this) {
    if (env_.key_store) api_key_ = load_ai_key(*env_.key_store, env_.legacy_folder);
    build_layout();
}

// Running requests are told to stop and are waited for before the widgets they post results to are
// destroyed.
AiAssistantTab::~AiAssistantTab() { workers_.cancel_and_wait(); }

void AiAssistantTab::build_layout() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // set_buttons_enabled never touches this button, so the key can be changed while a request
    // runs.
    config_ = button(QStringLiteral("⚙ Configura API Key"), QStringLiteral("gray"), QStringLiteral("#8c8c8c"), 120, this);
    summarize_48_ = button(QStringLiteral("📝 Riassumi Paragrafo 4.8"), QStringLiteral("#8E44AD"), QStringLiteral("#9B59B6"), 180, this);
    summarize_51_ = button(QStringLiteral("📝 Riassumi Paragrafo 5.1"), QStringLiteral("#2980B9"), QStringLiteral("#3498DB"), 180, this);
    auto* label = new QLabel(QStringLiteral("Paragrafo da interrogare:"), this);
    section_ = new QComboBox(this);
    // ai_ask relies on this order: index 0 is section 4.8 and every other index is section 5.1.
    section_->addItems({QStringLiteral("Paragrafo 4.8"), QStringLiteral("Paragrafo 5.1")});
    section_->setMinimumWidth(130);
    section_->setStyleSheet(QStringLiteral(
        "QComboBox { background: #E67E22; color: white; border: none; border-radius: 6px; padding: 5px 8px; }"
        "QComboBox::drop-down { background: #D35400; width: 24px; border-top-right-radius: 6px; border-bottom-right-radius: 6px; }"
        "QComboBox::drop-down:hover { background: #E67E22; }"
        "QComboBox QAbstractItemView { background: #E67E22; color: white; selection-background-color: #D35400; }"));
    question_ = new QLineEdit(this);
    question_->setPlaceholderText(QStringLiteral("Fai una domanda sul farmaco..."));
    question_->setMinimumWidth(300);
    send_ = button(QStringLiteral("Invia"), QStringLiteral("#27AE60"), QStringLiteral("#2ecc71"), 80, this);
    row->addWidget(config_);
    row->addWidget(summarize_48_);
    row->addWidget(summarize_51_);
    row->addWidget(label);
    row->addWidget(section_);
    row->addWidget(question_, 1);
    row->addWidget(send_);
    layout->addLayout(row);

    response_ = new QPlainTextEdit(this);
    response_->setObjectName(QStringLiteral("aiResponse"));
    response_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    response_->setWordWrapMode(QTextOption::WordWrap);
    QFont f = response_->font();
    f.setPixelSize(14);
    response_->setFont(f);
    response_->setPlainText(QString::fromUtf8(kWelcomeText));
    layout->addWidget(response_, 1);

    connect(config_, &QPushButton::clicked, this, [this] { ask_api_key(); });
    connect(summarize_48_, &QPushButton::clicked, this, [this] { ai_summarize(); });
    connect(summarize_51_, &QPushButton::clicked, this, [this] { ai_summarize_5_1(); });
    connect(send_, &QPushButton::clicked, this, [this] { ai_ask(); });
    // Pressing Enter in the question field does the same as the Send button.
    connect(question_, &QLineEdit::returnPressed, this, [this] { ai_ask(); });
}

void AiAssistantTab::ask_api_key() {
    std::optional<QString> answer = dialogs().ask_password(window(), QStringLiteral("Configurazione AI"),
                                                           QStringLiteral("Inserisci la tua Google Gemini API Key:"));
    // Cancelling or giving an empty answer keeps the current key.
    if (!answer || answer->isEmpty()) return;
    api_key_ = answer->trimmed();
    // The key is used for the rest of the session even when it cannot be stored. Without a key
    // store, the warning quotes "nessun portachiavi" as the reason.
    const QString error = env_.key_store ? env_.key_store->write(api_key_) : QStringLiteral("nessun portachiavi");
    if (error.isEmpty()) {
        dialogs().information(window(), QStringLiteral("Configurazione"), QStringLiteral("API Key salvata correttamente!"));
    } else {
        dialogs().warning(window(), QStringLiteral("Configurazione"),
                          QStringLiteral("La API Key sarà usata fino alla chiusura di Consulta RCP, ma non è stato possibile "
                                         "salvarla nel portachiavi di sistema:\n") + error);
    }
}

void AiAssistantTab::ai_summarize() {
    const QString text = document_.preview_text();
    if (text.isEmpty()) {
        dialogs().warning(window(), QStringLiteral("Attenzione"), kNoPdf);
        return;
    }
    // The reactions callback is optional; when it is unset, the prompt gets an empty reactions
    // table.
    call_gemini(summary_4_8_prompt(text, document_.reactions ? document_.reactions() : QString()));
}

void AiAssistantTab::ai_summarize_5_1() {
    if (!document_.current_file()) {
        dialogs().warning(window(), QStringLiteral("Attenzione"), kNoFullPdf);
        return;
    }
    run_5_1_request(summarize_51_, QStringLiteral("Estrazione del paragrafo 5.1 in corso dal PDF completo... attendere prego..."),
                    [](const Section51Data& d) { return summary_5_1_prompt(d); });
}

void AiAssistantTab::ai_ask() {
    const QString query = question_->text();
    // An empty question is ignored without a message. The text is not trimmed, so a question of
    // only spaces is sent.
    if (query.isEmpty()) return;
    if (section_->currentIndex() == 0) {
        const QString text = document_.preview_text();
        if (text.isEmpty()) {
            dialogs().warning(window(), QStringLiteral("Attenzione"), kNoPdf);
            return;
        }
        call_gemini(question_4_8_prompt(text, query, document_.reactions ? document_.reactions() : QString()));
        return;
    }
    if (!document_.current_file()) {
        dialogs().warning(window(), QStringLiteral("Attenzione"), kNoFullPdf);
        return;
    }
    // The query is captured by value because the prompt is built later on the worker, after the
    // field may have changed.
    run_5_1_request(send_,
                    QStringLiteral("Estrazione del paragrafo 5.1 in corso dal PDF completo per rispondere alla domanda... "
                                   "attendere prego..."),
                    [query](const Section51Data& d) { return question_5_1_prompt(d, query); });
}

void AiAssistantTab::run_5_1_request(QPushButton* button, const QString& waiting_text,
                                     std::function<QString(const Section51Data&)> make_prompt) {
    // The path is copied before the worker starts, so the worker never calls back into the reader
    // window. Only the clicked button is disabled here; call_gemini disables the rest later.
    const std::string path = document_.current_file()->toStdString();
    button->setEnabled(false);
    response_->setPlainText(waiting_text);
    window()->repaint();
    // On success this button stays disabled: call_gemini either disables all buttons for the
    // network call or enables them again on its early exits. Both failure paths enable it again
    // themselves.
    workers_.start([this, button, path, make_prompt = std::move(make_prompt)](const WorkerThreads::Task& task) {
        try {
            Section51Data data = extract_5_1_data(path);
            // An empty pharmacodynamics part is treated as "section not found". The worker returns
            // without calling the AI.
            if (data.pharmacodynamics.isEmpty()) {
                task.post([this, button] {
                    response_->setPlainText(QStringLiteral("Paragrafo 5.1 non trovato nel PDF."));
                    button->setEnabled(true);
                });
                return;
            }
            QString prompt = make_prompt(data);
            // The prompt is built on the worker, but call_gemini must run on the tab's thread
            // because it touches widgets and shows dialogs.
            task.post([this, prompt] { call_gemini(prompt); });
        } catch (const std::exception& e) {
            const QString message = QString::fromUtf8(e.what());
            task.post([this, button, message] {
                dialogs().error(window(), QStringLiteral("Errore"), QStringLiteral("Errore nell'estrazione: ") + message);
                button->setEnabled(true);
            });
        }
    });
}

void AiAssistantTab::call_gemini(const QString& prompt) {
    // Both early exits enable summarize_51_ and send_ again, because run_5_1_request may have
    // disabled one of them; summarize_48_ is never disabled before this point.
    if (!env_.startup.available) {
        dialogs().error(window(), QStringLiteral("Errore"), ai_client_missing_text(env_.startup.error));
        summarize_51_->setEnabled(true);
        send_->setEnabled(true);
        return;
    }
    if (api_key_.isEmpty()) {
        dialogs().warning(window(), QStringLiteral("API Key Mancante"),
                          QStringLiteral("Per favore, configura la tua Gemini API Key prima di continuare."));
        // After the key prompt the request is not sent again; the user has to click once more.
        ask_api_key();
        summarize_51_->setEnabled(true);
        send_->setEnabled(true);
        return;
    }
    set_buttons_enabled(false);
    response_->setPlainText(QStringLiteral("L'AI sta elaborando la risposta... attendere prego..."));
    window()->repaint();
    // Settings, key and prompt are captured by value, so changing the key later does not affect a
    // running request. `this` is used only inside callbacks posted back to the tab's thread.
    workers_.start([this, settings = env_.settings, key = api_key_, prompt](const WorkerThreads::Task& task) {
        AiFailure failure;
        try {
            GeminiClient client(settings, key);
            // Passing the cancellation flag lets stop_workers and the destructor interrupt a
            // pending request.
            QString answer = client.generate_text(prompt, task.cancelled);
            task.post([this, answer] { show_ai_response(answer); });
            return;
        } catch (const AiError& e) {
            // AiError already carries a ready failure description.
            failure = e.failure();
        } catch (const std::exception& e) {
            // For any other exception, the key is removed from the message before it can reach the
            // response box, and the second field is left empty.
            failure = {without_key(QString::fromUtf8(e.what()), key), QString()};
        }
        task.post([this, failure] {
            // The failure details go into the text box so they can be copied; the dialog only
            // points there.
            response_->setPlainText(ai_failure_text(failure));
            dialogs().error(window(), QStringLiteral("Errore AI"),
                            QStringLiteral("C'è stato un errore di rete/API.\nGuarda il box di testo dell'Assistente AI e "
                                           "copia l'errore."));
            set_buttons_enabled(true);
        });
    });
}

void AiAssistantTab::show_ai_response(const QString& text) {
    response_->setPlainText(text);
    set_buttons_enabled(true);
}

// These are the three buttons that start requests; config_ is left out on purpose so it stays
// usable.
void AiAssistantTab::set_buttons_enabled(bool enabled) {
    summarize_48_->setEnabled(enabled);
    summarize_51_->setEnabled(enabled);
    send_->setEnabled(enabled);
}

}  // namespace corvane::smpc::ui
