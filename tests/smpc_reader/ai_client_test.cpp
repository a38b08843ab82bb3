/*
 * Tests the AI client in layers. It first checks the pure helpers that build the request address
 * and body, read a service reply, walk the model fallback and lay out a failure report. It then
 * runs GeminiClient end to end against a FakeGeminiServer on the loopback address. Failures are
 * read from the AiFailure inside AiError and compared as exact strings, so the tests fix the
 * wording a user sees. Client tests read back the requests the fake recorded to check what really
 * went out on the wire. Timing cases pair a reply that never comes with either a short time-out or
 * a cancel flag set from another thread.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <thread>

#include "fake_gemini_server.h"
#include "smpc_reader/ai_client.h"

using namespace corvane::smpc;
using corvane::smpc::testing::FakeGeminiServer;

namespace {

// The failure a call throws (AiError), or an empty one when it answered.
template <class F>
AiFailure failure_of(F&& f) {
    // Only AiError is caught here; any other exception leaves this helper and GoogleTest reports
    // it as a failure of the test.
    try {
        f();
    } catch (const AiError& e) {
        return e.failure();
    }
    // Reaching this line means f returned normally. The test is marked failed but keeps going, and
    // the empty AiFailure returned makes the caller's description checks fail too.
    ADD_FAILURE() << "no AiError";
    return {};
}

// The 10 s default is long enough that only tests passing a smaller value reach the time-out path.
AiSettings local(const FakeGeminiServer& server, int timeout_ms = 10000) {
    AiSettings s;
    s.base_url = server.base_url();
    s.timeout_ms = timeout_ms;
    return s;
}

}  // namespace

TEST(AiRequest, AddressAndBody) {
    EXPECT_EQ(generate_content_url("https://h.example/", "gemini-flash-latest").toString(),
              "https://h.example/v1beta/models/gemini-flash-latest:generateContent");
    EXPECT_EQ(generate_content_url("http://127.0.0.1:5000", "m").toString(),
              "http://127.0.0.1:5000/v1beta/models/m:generateContent");
    // The prompt is the whole content: one part, no other settings.
    const QString prompt = QString::fromUtf8("Riga 1\nàèé \"virgolette\" ≥");
    // The expected side is parsed and written back in compact form, so the test fixes the exact
    // bytes Qt writes for that object, including the escaped newline and quotes.
    EXPECT_EQ(generate_content_body(prompt),
              QJsonDocument::fromJson(QString::fromUtf8("{\"contents\":[{\"parts\":[{\"text\":\"Riga 1\\nàèé \\\"virgolette\\\" ≥\"}]}]}").toUtf8())
                  .toJson(QJsonDocument::Compact));
}

TEST(AiResponse, TextOfTheFirstCandidate) {
    struct Case {
        const char* name;
        int status;
        const char* body;
        // Exactly one of text and error is set per case, and that choice picks the branch in the
        // loop below.
        const char* text;   // the answer, when it parses
        const char* error;  // the message, when it throws
    } cases[] = {
        {"parts joined", 200, R"({"candidates":[{"content":{"parts":[{"text":"Uno "},{"text":"due"}]}},{"content":{"parts":[{"text":"altro"}]}}]})", "Uno due", nullptr},
        {"thoughts left out", 200, R"({"candidates":[{"content":{"parts":[{"text":"pensiero","thought":true},{"text":"risposta"}]}}]})", "risposta", nullptr},
        {"blocked: no parts", 200, R"({"candidates":[{"finishReason":"SAFETY"}]})", "", nullptr},
        {"no candidates", 200, R"({"promptFeedback":{"blockReason":"OTHER"}})", "", nullptr},
        {"service error", 404, R"({"error":{"code":404,"message":"models/x is not found","status":"NOT_FOUND"}})", nullptr, "404 NOT_FOUND. models/x is not found"},
        {"quota", 429, R"({"error":{"code":429,"message":"Quota exceeded","status":"RESOURCE_EXHAUSTED"}})", nullptr, "429 RESOURCE_EXHAUSTED. Quota exceeded"},
        {"plain error body", 502, "Bad   gateway\n", nullptr, "HTTP 502: Bad gateway"},
        {"empty error body", 503, "", nullptr, "HTTP 503"},
        {"not JSON", 200, "<html>", nullptr, "risposta del servizio non leggibile (JSON non valido)"},
    };
    for (const auto& c : cases) {
        // An empty expected text is still a success. A 200 reply with no usable parts, whether
        // blocked or without candidates, returns "" instead of throwing.
        if (c.text) {
            EXPECT_EQ(parse_generate_content_response(c.status, c.body), QString::fromUtf8(c.text)) << c.name;
        } else {
            AiFailure f = failure_of([&] { parse_generate_content_response(c.status, c.body); });
            // Error bodies with an error object become "code STATUS. message". Other bodies become
            // "HTTP n: " plus the body with whitespace runs collapsed, so "Bad   gateway\n" gives
            // "HTTP 502: Bad gateway", and an empty body gives just "HTTP 503".
            EXPECT_EQ(f.description, QString::fromUtf8(c.error)) << c.name;
        }
    }
}

// The fallback order fixed here is gemini-flash-latest, then gemini-flash-lite-latest, then
// gemini-2.5-flash. The trace list is passed in but not checked in this test.
TEST(AiFallback, ModelsInOrderUntilOneAnswers) {
    QStringList tried, trace;
    auto answer_from = [&](const QString& good) {
        // good is captured by value because the returned lambda outlives answer_from's parameter;
        // tried is shared by reference so every attempt is recorded.
        return [&, good](const QString& model) -> QString {
            tried << model;
            if (model != good) throw AiError("giù");
            return "ok da " + model;
        };
    };
    EXPECT_EQ(generate_with_fallback(answer_from("gemini-flash-latest"), trace), "ok da gemini-flash-latest");
    EXPECT_EQ(tried, QStringList{"gemini-flash-latest"});
    tried.clear();
    EXPECT_EQ(generate_with_fallback(answer_from("gemini-2.5-flash"), trace), "ok da gemini-2.5-flash");
    // With the third model as the only good one, all three are tried in order before the answer
    // comes back.
    EXPECT_EQ(tried, (QStringList{"gemini-flash-latest", "gemini-flash-lite-latest", "gemini-2.5-flash"}));

    AiFailure all = failure_of([&] { generate_with_fallback(answer_from("nessuno"), trace); });
    // When every model throws, the report is a header line followed by one "model fallito:
    // message" line per model, joined by newlines with none at the end.
    EXPECT_EQ(all.description,
              "Generazione fallita su tutti i modelli. Dettaglio errori:\n"
              "gemini-flash-latest fallito: giù\ngemini-flash-lite-latest fallito: giù\ngemini-2.5-flash fallito: giù");

    // An empty answer ends the request: the next models are not tried.
    tried.clear();
    AiFailure empty = failure_of([&] {
        generate_with_fallback([&](const QString& m) { tried << m; return QString(); }, trace);
    });
    EXPECT_EQ(empty.description, "L'AI ha restituito una risposta vuota.");
    // One call proves the empty answer was thrown at once rather than treated as a model failure
    // to fall back from.
    EXPECT_EQ(tried.size(), 1);
}

TEST(AiFailureText, LinesInOrder) {
    // The description and the trace each sit under a fixed heading, with the two blocks separated
    // by a blank line.
    EXPECT_EQ(ai_failure_text({"descrizione", "passo 1\npasso 2"}),
              "--- ERRORE ORIGINALE (Copia questo testo) ---\n\ndescrizione\n\n--- TRACEBACK ---\npasso 1\npasso 2");
}

// The constructor throws for a blank key (empty or spaces only), for plain http to a non-loopback
// host, for other schemes, and for an empty address.
TEST(GeminiClient, RefusesToStartWithoutKeyOrSafeAddress) {
    struct Case {
        const char* url;
        const char* key;
    } cases[] = {
        {"http://127.0.0.1:9", ""},
        {"http://127.0.0.1:9", "   "},
        {"http://example.com", "k"},  // the key would travel in the clear
        {"ftp://127.0.0.1", "k"},
        {"", "k"},
    };
    for (const auto& c : cases) {
        AiSettings s;
        s.base_url = c.url;
        // Each case must throw while the client is being built, before any request could send the
        // key.
        EXPECT_THROW(GeminiClient(s, c.key), AiError) << c.url << " / " << c.key;
    }
}

TEST(GeminiClient, SendsThePromptWithTheKeyInAHeader) {
    FakeGeminiServer server;
    server.on_model("gemini-flash-latest", FakeGeminiServer::answer(QString::fromUtf8("Risposta: è così")));
    GeminiClient client(local(server), "CHIAVE-123");
    EXPECT_EQ(client.generate_text(QString::fromUtf8("Domanda ≥ 1/10")), QString::fromUtf8("Risposta: è così"));
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/v1beta/models/gemini-flash-latest:generateContent");
    // The key travels only in the x-goog-api-key header.
    EXPECT_EQ(requests[0].headers.value("x-goog-api-key"), "CHIAVE-123");
    EXPECT_EQ(requests[0].headers.value("content-type"), "application/json");
    // The path is checked so the key cannot have leaked into the query string either.
    EXPECT_FALSE(requests[0].path.contains("CHIAVE"));
    // prompt() reads contents[0].parts[0].text, so this confirms non-ASCII text survives the round
    // trip unchanged.
    EXPECT_EQ(requests[0].prompt(), QString::fromUtf8("Domanda ≥ 1/10"));
}

TEST(GeminiClient, FallsBackAndReportsEveryModel) {
    FakeGeminiServer server;
    server.on_model("gemini-flash-latest", FakeGeminiServer::error(503, "UNAVAILABLE", "overloaded"));
    server.on_model("gemini-flash-lite-latest", FakeGeminiServer::answer("seconda"));
    GeminiClient client(local(server), "k1");
    EXPECT_EQ(client.generate_text("p"), "seconda");
    // Two requests show the client stopped at the first model that answered and never tried the
    // third.
    EXPECT_EQ(server.requests().size(), 2u);

    FakeGeminiServer failing;
    failing.on_model("gemini-flash-latest", FakeGeminiServer::error(503, "UNAVAILABLE", "overloaded"));
    failing.on_model("gemini-flash-lite-latest", FakeGeminiServer::error(429, "RESOURCE_EXHAUSTED", "quota"));
    // gemini-2.5-flash is not scripted: the fake answers 404.
    GeminiClient broken(local(failing), "k1");
    AiFailure f = failure_of([&] { broken.generate_text("p"); });
    EXPECT_EQ(f.description,
              "Generazione fallita su tutti i modelli. Dettaglio errori:\n"
              "gemini-flash-latest fallito: 503 UNAVAILABLE. overloaded\n"
              "gemini-flash-lite-latest fallito: 429 RESOURCE_EXHAUSTED. quota\n"
              "gemini-2.5-flash fallito: 404 NOT_FOUND. model not scripted");
    // The trace has one line per attempt, shaped "model: POST address -> HTTP status". Only the
    // start of the first line is checked.
    const QStringList trace = f.trace.split('\n');
    ASSERT_EQ(trace.size(), 3);
    EXPECT_TRUE(trace[0].startsWith("gemini-flash-latest: POST " + failing.base_url() +
                                    "/v1beta/models/gemini-flash-latest:generateContent -> HTTP 503"))
        << trace[0].toStdString();
}

TEST(GeminiClient, TransportFailures) {
    // Nothing listens on the port of a server that has gone.
    QString closed;
    {
        // At the end of this block the fake's thread stops and its listener closes, so the saved
        // port refuses connections.
        FakeGeminiServer gone;
        closed = gone.base_url();
    }
    AiSettings s;
    s.base_url = closed;
    // These settings keep AiSettings' own default time-out, because no fake is passed to local().
    AiFailure refused = failure_of([&] { GeminiClient(s, "k").generate_text("p"); });
    EXPECT_TRUE(refused.description.contains("gemini-flash-latest fallito: errore di rete:")) << refused.description.toStdString();
    // All three models fail with a network error, so the phrase appears once for each of them.
    EXPECT_EQ(refused.description.count("errore di rete"), 3);

    FakeGeminiServer server;
    // A redirect is not followed (it would carry the key's header elsewhere).
    FakeGeminiServer::Reply moved{302, "", "Location: http://127.0.0.1:9/altrove\r\n", false};
    server.on_every_model(moved);
    // generate() calls a single model without fallback, so the 302 surfaces directly as the error.
    AiFailure redirect = failure_of([&] { GeminiClient(local(server), "k").generate("gemini-flash-latest", "p"); });
    EXPECT_TRUE(redirect.description.startsWith("HTTP 302")) << redirect.description.toStdString();

    // A silent service fails at the time-out.
    server.on_every_model({200, "", "", true});
    AiFailure silent = failure_of([&] { GeminiClient(local(server, 300), "k").generate("gemini-flash-latest", "p"); });
    // hang makes the fake read the request and never write back. A 300 ms limit is reported as "1
    // s".
    EXPECT_EQ(silent.description, "nessuna risposta entro 1 s");
}

TEST(GeminiClient, CancelledRequestStopsAtOnce) {
    FakeGeminiServer server;
    server.on_every_model({200, "", "", true});
    std::atomic<bool> cancel{false};
    // The flag is set from a separate std::thread after 200 ms, while the request is still waiting
    // on the silent fake.
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel = true;
    });
    QElapsedTimer clock;
    clock.start();
    AiFailure f = failure_of([&] { GeminiClient(local(server, 60000), "k").generate("gemini-flash-latest", "p", &cancel); });
    // The stopper is joined before the checks, so it finishes while cancel is still alive.
    stopper.join();
    EXPECT_EQ(f.description, "richiesta annullata");
    // The 60 s time-out and the under-5 s bound together show the flag is checked while waiting,
    // not only once the time-out expires.
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST(GeminiClient, KeyNeverInMessages) {
    FakeGeminiServer server;
    // A service that quotes the key back in its error.
    server.on_every_model(FakeGeminiServer::error(400, "INVALID_ARGUMENT", "API key not valid: SEGRETO-42"));
    AiFailure f = failure_of([&] { GeminiClient(local(server), "SEGRETO-42").generate_text("p"); });
    EXPECT_FALSE(f.description.contains("SEGRETO-42")) << f.description.toStdString();
    EXPECT_FALSE(f.trace.contains("SEGRETO-42"));
    // Where the service echoes the key back, it is masked as "***" in both the description and the
    // trace.
    EXPECT_TRUE(f.description.contains("API key not valid: ***"));
}
