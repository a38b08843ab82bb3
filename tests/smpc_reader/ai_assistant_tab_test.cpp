/*
 * Tests the AI assistant tab of the SmPC reader against FakeGeminiServer, whose per-model replies
 * are set with on_model or on_every_model and whose received requests are recorded. ReaderWindow
 * builds the reader with a server base URL, an optional AiStartup state and an initial stored key.
 * It exposes the app, scripted dialogs, the key store (keys) and its folder. Tests load a sample
 * PDF, press the tab's buttons or call its slots, then settle before reading the response box, the
 * recorded requests and any boxes. Expected prompts come from the same prompt builders fed with
 * the same inputs, so the checks cover what the tab sends, not the builders' wording.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "smpc_reader/reaction_search.h"
#include "smpc_reader/ui/reactions_tab.h"
#include "fake_gemini_server.h"
#include "mini_pdf.h"
#include "reader_window.h"
#include "smpc_reader/ai_client.h"
#include "smpc_reader/ai_prompts.h"
#include "smpc_reader/section_5_1.h"
#include "smpc_reader/ui/ai_assistant_tab.h"
#include "support/odd_paths.h"

using namespace corvane::smpc;
using corvane::BoxKind;
using corvane::smpc::testing::FakeGeminiServer;
using corvane::smpc::testing::kNotAPdf;
using corvane::smpc::testing::kSamplePdf;
using corvane::smpc::testing::ReaderWindow;

namespace {

// Text the response box shows while a 4.8 request runs.
const QString kWorking = "L'AI sta elaborando la risposta... attendere prego...";
// Fixed box text after every model has failed; the detailed error goes to the response box
// instead.
const QString kErrorAiText = QString::fromUtf8("C'è stato un errore di rete/API.\nGuarda il box di testo dell'Assistente AI e copia l'errore.");

ui::AiAssistantTab& tab(ReaderWindow& w) { return *w.app->ai_tab(); }
QString response(ReaderWindow& w) { return tab(w).response_box()->toPlainText(); }

// True only when all three request buttons are enabled again.
bool buttons_enabled(ReaderWindow& w) {
    return tab(w).summarize_4_8_button()->isEnabled() && tab(w).summarize_5_1_button()->isEnabled() &&
           tab(w).send_button()->isEnabled();
}

// Waits until the tab's workers are done and their callbacks have run.
bool settle(ReaderWindow& w, int ms = 20000) {
    // Returns false after ms milliseconds (20 s by default), which callers turn into an assertion
    // failure.
    return QTest::qWaitFor([&] { return tab(w).running_workers() == 0 && buttons_enabled(w); }, ms);
}

// Writes a minimal PDF built from one content-stream string per page into dir and returns its
// path.
QString write_pdf(const QTemporaryDir& dir, const char* name, const std::vector<std::string>& pages) {
    const QString path = dir.filePath(name);
    corvane::smpc::testing::write_file(path.toStdString(), corvane::smpc::testing::mini_pdf(pages));
    return path;
}

}  // namespace

TEST(AiAssistantTab, LayoutAndWelcome) {
    ReaderWindow w;
    ui::AiAssistantTab& t = tab(w);
    EXPECT_EQ(t.config_button()->text(), QString::fromUtf8("⚙ Configura API Key"));
    EXPECT_EQ(t.summarize_4_8_button()->text(), QString::fromUtf8("📝 Riassumi Paragrafo 4.8"));
    EXPECT_EQ(t.summarize_5_1_button()->text(), QString::fromUtf8("📝 Riassumi Paragrafo 5.1"));
    EXPECT_EQ(t.send_button()->text(), "Invia");
    ASSERT_EQ(t.section_choice()->count(), 2);
    EXPECT_EQ(t.section_choice()->itemText(0), "Paragrafo 4.8");
    EXPECT_EQ(t.section_choice()->itemText(1), "Paragrafo 5.1");
    EXPECT_EQ(t.section_choice()->currentIndex(), 0);
    EXPECT_EQ(t.question_field()->placeholderText(), "Fai una domanda sul farmaco...");
    // The response box stays editable so its text, error details included, can be selected and
    // copied.
    EXPECT_FALSE(t.response_box()->isReadOnly());
    EXPECT_EQ(response(w), "Benvenuto nell'Assistente AI.\n\n1. Configura la tua API Key di Google Gemini.\n2. Carica un PDF.\n"
                           "3. Usa i tasti sopra per riassumere o fare domande.");
    EXPECT_FALSE(t.has_api_key());
}

// A cancel or an empty answer keeps the stored key "prima" and shows no box. A padded answer is
// trimmed and saved. An answer of only spaces trims to the empty key and is saved with a
// confirmation, after which has_api_key is false.
TEST(AiAssistantTab, AskApiKey) {
    struct Case {
        const char* name;
        std::optional<QString> answer;
        bool saved;
        QString stored;
    } cases[] = {
        {"cancel", std::nullopt, false, "prima"},
        {"empty", QString(""), false, "prima"},
        {"trimmed", QString("  AIza-nuova \t"), true, "AIza-nuova"},
        {"spaces give the empty key", QString("   "), true, ""},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh window whose stored key is "prima"; the server URL is not
        // contacted here.
        ReaderWindow w("http://127.0.0.1:9", {}, "prima");
        if (c.answer) w.dialogs->answer(*c.answer);
        else w.dialogs->cancel();
        QTest::mouseClick(tab(w).config_button(), Qt::LeftButton);
        ASSERT_EQ(w.dialogs->prompts.size(), 1u) << c.name;
        // The key is asked for in a password prompt, so it is not shown while typed.
        EXPECT_EQ(w.dialogs->prompts[0].kind, "password");
        EXPECT_EQ(w.dialogs->prompts[0].title, "Configurazione AI");
        EXPECT_EQ(w.dialogs->prompts[0].label, "Inserisci la tua Google Gemini API Key:");
        EXPECT_EQ(w.keys->key, c.stored) << c.name;
        EXPECT_EQ(tab(w).has_api_key(), !c.stored.isEmpty()) << c.name;
        if (c.saved) {
            ASSERT_EQ(w.dialogs->boxes.size(), 1u) << c.name;
            EXPECT_EQ(w.dialogs->boxes[0].kind, BoxKind::Information);
            EXPECT_EQ(w.dialogs->boxes[0].title, "Configurazione");
            EXPECT_EQ(w.dialogs->boxes[0].text, "API Key salvata correttamente!");
        } else {
            EXPECT_TRUE(w.dialogs->boxes.empty()) << c.name;
        }
    }
}

TEST(AiAssistantTab, KeyStoreThatRefusesKeepsTheKeyForTheSessionOnly) {
    ReaderWindow w;
    // fail_with makes the key store reject the save with this message.
    w.keys->fail_with = "Object does not exist at path /org/freedesktop/secrets/collection/login";
    w.dialogs->answer(QString("SEGRETO-1"));
    tab(w).ask_api_key();
    EXPECT_TRUE(tab(w).has_api_key());
    ASSERT_EQ(w.dialogs->boxes.size(), 1u);
    EXPECT_EQ(w.dialogs->boxes[0].kind, BoxKind::Warning);
    EXPECT_TRUE(w.dialogs->boxes[0].text.contains("collection/login"));
    // The warning shows the store's own error text but never the key that was typed.
    EXPECT_FALSE(w.dialogs->boxes[0].text.contains("SEGRETO-1"));
}

// With no PDF loaded, each request is refused with a warning and no worker starts.
TEST(AiAssistantTab, NothingLoaded) {
    ReaderWindow w;
    ui::AiAssistantTab& t = tab(w);
    // An empty question returns without any box.
    t.ai_ask();  // empty question: nothing
    EXPECT_TRUE(w.dialogs->boxes.empty());
    QTest::mouseClick(t.summarize_4_8_button(), Qt::LeftButton);
    QTest::mouseClick(t.summarize_5_1_button(), Qt::LeftButton);
    t.question_field()->setText("Quali reazioni?");
    QTest::mouseClick(t.send_button(), Qt::LeftButton);
    t.section_choice()->setCurrentIndex(1);
    QTest::mouseClick(t.send_button(), Qt::LeftButton);
    const QString no_pdf = "Carica e analizza prima un PDF.";
    const QString no_full = "Verifica che sia prima stato caricato il pdf completo.";
    ASSERT_EQ(w.dialogs->boxes.size(), 4u);
    // The order follows the presses: 4.8 summary, 5.1 summary, question on 4.8, question on 5.1.
    // The 4.8 actions need a loaded PDF and the 5.1 actions need the complete PDF.
    const QString texts[] = {no_pdf, no_full, no_pdf, no_full};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(w.dialogs->boxes[i].kind, BoxKind::Warning);
        EXPECT_EQ(w.dialogs->boxes[i].title, "Attenzione");
        EXPECT_EQ(w.dialogs->boxes[i].text, texts[i]);
    }
    EXPECT_EQ(t.running_workers(), 0);
}

// A request without a key warns first and then opens the key prompt. The typed key is trimmed and
// saved, but that press sends nothing; the next press sends with the new key.
TEST(AiAssistantTab, NoKeyAsksForOneAndSendsNothing) {
    FakeGeminiServer server;
    server.on_every_model(FakeGeminiServer::answer("riassunto"));
    ReaderWindow w(server.base_url());
    w.app->load_file_from_path(kSamplePdf);
    w.dialogs->answer(QString("  chiave-nuova  "));
    QTest::mouseClick(tab(w).summarize_4_8_button(), Qt::LeftButton);
    ASSERT_EQ(w.dialogs->boxes.size(), 2u);
    EXPECT_EQ(w.dialogs->boxes[0].kind, BoxKind::Warning);
    EXPECT_EQ(w.dialogs->boxes[0].title, "API Key Mancante");
    EXPECT_EQ(w.dialogs->boxes[0].text, "Per favore, configura la tua Gemini API Key prima di continuare.");
    EXPECT_EQ(w.dialogs->prompts.back().title, "Configurazione AI");
    EXPECT_EQ(w.dialogs->boxes[1].title, "Configurazione");
    EXPECT_EQ(w.keys->key, "chiave-nuova");
    EXPECT_TRUE(buttons_enabled(w));
    // The short wait gives any request sent by mistake time to reach the server.
    QTest::qWait(100);
    EXPECT_TRUE(server.requests().empty());

    // Pressed again, the request goes with the new key.
    QTest::mouseClick(tab(w).summarize_4_8_button(), Qt::LeftButton);
    ASSERT_TRUE(settle(w));
    EXPECT_EQ(response(w), "riassunto");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].headers.value("x-goog-api-key"), "chiave-nuova");
}

// The first model answers 503, so the tab retries with the next model and shows its answer with no
// box.
TEST(AiAssistantTab, Summary48WithModelFallback) {
    FakeGeminiServer server;
    // Only the first model is scripted to fail.
    server.on_model("gemini-flash-latest", FakeGeminiServer::error(503, "UNAVAILABLE", "sovraccarico"));
    server.on_model("gemini-flash-lite-latest", FakeGeminiServer::answer(QString::fromUtf8("• Nausea (molto comune)\n• Anemia")));
    ReaderWindow w(server.base_url(), {}, "k-48");
    w.app->load_file_from_path(kSamplePdf);
    QTest::mouseClick(tab(w).summarize_4_8_button(), Qt::LeftButton);
    // While the request runs, the three buttons are off.
    EXPECT_EQ(response(w), kWorking);
    EXPECT_FALSE(tab(w).summarize_4_8_button()->isEnabled());
    EXPECT_FALSE(tab(w).summarize_5_1_button()->isEnabled());
    EXPECT_FALSE(tab(w).send_button()->isEnabled());
    ASSERT_TRUE(settle(w));
    EXPECT_EQ(response(w), QString::fromUtf8("• Nausea (molto comune)\n• Anemia"));
    EXPECT_TRUE(w.dialogs->boxes.empty());
    // Exactly two requests, in fallback order.
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].model(), "gemini-flash-latest");
    EXPECT_EQ(requests[1].model(), "gemini-flash-lite-latest");
    // The prompt carries the section's reactions as a compact table.
    const QString reactions = compact_reactions_table(w.app->reactions_tab()->list().reactions);
    EXPECT_FALSE(reactions.isEmpty());
    EXPECT_EQ(requests[1].prompt(), summary_4_8_prompt(w.app->preview_text_content(), reactions));
}

// When all three models fail, the response box lists one line per model in fallback order, each
// with status, reason and message, followed by a traceback section. One error box with the fixed
// text appears.
TEST(AiAssistantTab, AllModelsFail) {
    FakeGeminiServer server;
    server.on_every_model(FakeGeminiServer::error(500, "INTERNAL", "errore interno"));
    ReaderWindow w(server.base_url(), {}, "k");
    w.app->load_file_from_path(kSamplePdf);
    tab(w).ai_summarize();
    ASSERT_TRUE(settle(w));
    const QString text = response(w);
    EXPECT_TRUE(text.startsWith("--- ERRORE ORIGINALE (Copia questo testo) ---\n\n"
                                "Generazione fallita su tutti i modelli. Dettaglio errori:\n"
                                "gemini-flash-latest fallito: 500 INTERNAL. errore interno\n"
                                "gemini-flash-lite-latest fallito: 500 INTERNAL. errore interno\n"
                                "gemini-2.5-flash fallito: 500 INTERNAL. errore interno\n\n--- TRACEBACK ---\n"))
        << text.toStdString();
    ASSERT_EQ(w.dialogs->boxes.size(), 1u);
    EXPECT_EQ(w.dialogs->boxes[0].kind, BoxKind::Error);
    EXPECT_EQ(w.dialogs->boxes[0].title, "Errore AI");
    EXPECT_EQ(w.dialogs->boxes[0].text, kErrorAiText);
}

// A 5.1 summary disables only its own button while the section is extracted from the complete PDF;
// the 4.8 button stays usable.
TEST(AiAssistantTab, Summary51SendsIndicationsTextAndTables) {
    FakeGeminiServer server;
    server.on_every_model(FakeGeminiServer::answer("sintesi 5.1"));
    ReaderWindow w(server.base_url(), {}, "k");
    w.app->load_file_from_path(kSamplePdf);
    QTest::mouseClick(tab(w).summarize_5_1_button(), Qt::LeftButton);
    EXPECT_EQ(response(w), "Estrazione del paragrafo 5.1 in corso dal PDF completo... attendere prego...");
    EXPECT_FALSE(tab(w).summarize_5_1_button()->isEnabled());
    EXPECT_TRUE(tab(w).summarize_4_8_button()->isEnabled());
    ASSERT_TRUE(settle(w));
    EXPECT_EQ(response(w), "sintesi 5.1");
    ASSERT_EQ(server.requests().size(), 1u);
    const QString prompt = server.requests()[0].prompt();
    EXPECT_EQ(prompt, summary_5_1_prompt(extract_5_1_data(kSamplePdf.toStdString())));
    // Table cells such as "0,72 (0,60-" and "45/120" reach the prompt as they are in the PDF.
    EXPECT_TRUE(prompt.contains("| 0,72 (0,60- | 45/120     |"));  // fractions stay in the tables
}

TEST(AiAssistantTab, Question51WithReturn) {
    FakeGeminiServer server;
    server.on_every_model(FakeGeminiServer::answer("PFS 11,2 mesi"));
    ReaderWindow w(server.base_url(), {}, "k");
    w.app->load_file_from_path(kSamplePdf);
    ui::AiAssistantTab& t = tab(w);
    t.section_choice()->setCurrentIndex(1);
    t.question_field()->setText(QString::fromUtf8("Qual è la PFS?"));
    QTest::keyClick(t.question_field(), Qt::Key_Return);
    EXPECT_EQ(response(w), "Estrazione del paragrafo 5.1 in corso dal PDF completo per rispondere alla domanda... attendere prego...");
    EXPECT_FALSE(t.send_button()->isEnabled());
    ASSERT_TRUE(settle(w));
    EXPECT_EQ(response(w), "PFS 11,2 mesi");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].prompt(),
              question_5_1_prompt(extract_5_1_data(kSamplePdf.toStdString()), QString::fromUtf8("Qual è la PFS?")));

    // A question of spaces about 4.8 goes as typed.
    t.section_choice()->setCurrentIndex(0);
    // Unlike an empty question, which sends nothing, a question of blanks is sent untrimmed.
    t.question_field()->setText("   ");
    QTest::mouseClick(t.send_button(), Qt::LeftButton);
    ASSERT_TRUE(settle(w));
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[1].prompt(),
              question_4_8_prompt(w.app->preview_text_content(), "   ",
                                  compact_reactions_table(w.app->reactions_tab()->list().reactions)));
}

// The PDF has a 4.8 heading and no 5.1 heading. The tab reports this in the response box without a
// request or a box.
TEST(AiAssistantTab, Section51MissingOrUnreadable) {
    FakeGeminiServer server;
    server.on_every_model(FakeGeminiServer::answer("mai"));
    // The temporary folder's name comes from odd_temp_template, so the PDF path is not plain
    // ASCII.
    QTemporaryDir dir{corvane::test::odd_temp_template()};
    const QString no51 = write_pdf(dir, "senza51.pdf", {"BT /F1 12 Tf 72 770 Td (4.8 Effetti indesiderati) Tj 0 -20 Td (Nausea) Tj ET"});
    ReaderWindow w(server.base_url(), {}, "k");
    w.app->load_file_from_path(no51);
    tab(w).ai_summarize_5_1();
    ASSERT_TRUE(settle(w));
    EXPECT_EQ(response(w), "Paragrafo 5.1 non trovato nel PDF.");
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(w.dialogs->boxes.empty());

    // A file that fails the analysis stays the current file; its extraction fails too.
    w.app->load_file_from_path(kNotAPdf);
    // The failed analysis of the non-PDF shows one box.
    ASSERT_EQ(w.dialogs->boxes.size(), 1u);
    tab(w).ai_summarize_5_1();
    ASSERT_TRUE(settle(w));
    ASSERT_EQ(w.dialogs->boxes.size(), 2u);
    EXPECT_EQ(w.dialogs->boxes[1].kind, BoxKind::Error);
    EXPECT_EQ(w.dialogs->boxes[1].title, "Errore");
    EXPECT_TRUE(w.dialogs->boxes[1].text.startsWith("Errore nell'estrazione: ")) << w.dialogs->boxes[1].text.toStdString();
    EXPECT_TRUE(server.requests().empty());
}

// AiStartup{false, detail} starts the tab without a working client. Each request then shows an
// error box built by ai_client_missing_text from that detail, and nothing is sent.
TEST(AiAssistantTab, ClientMissingRefusesEveryRequest) {
    FakeGeminiServer server;
    server.on_every_model(FakeGeminiServer::answer("mai"));
    ReaderWindow w(server.base_url(), AiStartup{false, "supporto TLS non disponibile\ncomponente: x"}, "k");
    w.app->load_file_from_path(kSamplePdf);
    // The start-up warning box is counted so only boxes from the requests are compared.
    const std::size_t before = w.dialogs->boxes.size();  // the start-up warning
    tab(w).ai_summarize_5_1();
    ASSERT_TRUE(settle(w));
    ASSERT_EQ(w.dialogs->boxes.size(), before + 1);
    const auto& box = w.dialogs->boxes.back();
    EXPECT_EQ(box.kind, BoxKind::Error);
    EXPECT_EQ(box.title, "Errore");
    EXPECT_EQ(box.text, ui::ai_client_missing_text("supporto TLS non disponibile\ncomponente: x"));
    EXPECT_TRUE(box.text.contains("supporto TLS non disponibile"));
    // The button is enabled again right after the refusal.
    EXPECT_TRUE(tab(w).summarize_5_1_button()->isEnabled());
    tab(w).ai_summarize();
    // The refusal box appears without waiting, so ai_summarize refuses synchronously.
    EXPECT_EQ(w.dialogs->boxes.size(), before + 2);
    EXPECT_TRUE(server.requests().empty());
}

// An older config_ai.json in the app folder is read at start for its key, which is then sent. A
// new key goes to the key store, and the file's bytes are left unchanged.
TEST(AiAssistantTab, LegacyKeyFileIsReadNeverWritten) {
    FakeGeminiServer server;
    server.on_every_model(FakeGeminiServer::answer("ok"));
    ReaderWindow w(server.base_url());
    const QString config = QDir(w.folder.path()).filePath("config_ai.json");
    const QByteArray legacy = R"({"api_key": "chiave-vecchia"})";
    {
        QFile f(config);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(legacy);
    }
    // The app is rebuilt so that it reads the file written after the first build.
    w.rebuild(server.base_url());
    EXPECT_TRUE(tab(w).has_api_key());
    w.app->load_file_from_path(kSamplePdf);
    tab(w).ai_summarize();
    ASSERT_TRUE(settle(w));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].headers.value("x-goog-api-key"), "chiave-vecchia");

    w.dialogs->answer(QString("chiave-nuova"));
    tab(w).ask_api_key();
    EXPECT_EQ(w.keys->key, "chiave-nuova");
    QFile f(config);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The legacy file still holds exactly what the test wrote.
    EXPECT_EQ(f.readAll(), legacy);
}

// Destroying the window while a request hangs returns within 5 s, and the request's result never
// shows a box.
TEST(AiAssistantTab, ClosingWhileARequestRunsDropsItsResult) {
    FakeGeminiServer server;
    server.on_every_model({200, "", "", true});  // never answers
    ReaderWindow w(server.base_url(), {}, "k");
    w.app->load_file_from_path(kSamplePdf);
    tab(w).ai_summarize();
    // Waits for the request to reach the server, so a worker is surely running when the window
    // goes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 1u; }, 10000));
    EXPECT_EQ(tab(w).running_workers(), 1);
    QElapsedTimer clock;
    clock.start();
    // Destroying the root must not wait for the hung request.
    w.root.reset();
    EXPECT_LT(clock.elapsed(), 5000);
    // The wait lets any late callback run; none may show a box.
    QTest::qWait(100);
    EXPECT_TRUE(w.dialogs->boxes.empty());
}
