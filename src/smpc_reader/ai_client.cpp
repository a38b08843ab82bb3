/*
 * Talks to the generateContent endpoint one model at a time. generate builds the address and JSON
 * body and posts them on a manager made for that call. It then blocks in a nested event loop until
 * the reply finishes, is aborted through the cancel flag, or times out, and
 * parse_generate_content_response turns the status and body into text or an AiError. generate_text
 * wraps generate in generate_with_fallback, which walks kGeminiModels in order. Every message and
 * trace line passes through without_key before it leaves the client.
 */
#include "smpc_reader/ai_client.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace corvane::smpc {

namespace {

// Text of the service's error object: "404 NOT_FOUND. models/x is not found".
QString service_error_message(int http_status, const QByteArray& body) {
    // A body that is not JSON, or JSON with no "error" object, falls through to the raw-text
    // branch below.
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    const QJsonObject error = doc.object().value("error").toObject();
    if (!error.isEmpty()) {
        // The JSON "code" wins over the HTTP status, which is used only when "code" is missing.
        const int code = error.value("code").toInt(http_status);
        const QString status = error.value("status").toString();
        const QString message = error.value("message").toString();
        QString out = QString::number(code);
        if (!status.isEmpty()) out += " " + status;
        if (!message.isEmpty()) out += ". " + message;
        return out;
    }
    QString text = QString::fromUtf8(body).simplified();
    // Long bodies, such as an HTML error page, are cut to 300 characters plus "...". An empty body
    // with status 503 gives just "HTTP 503".
    if (text.size() > 300) text = text.left(300) + "...";
    return text.isEmpty() ? QStringLiteral("HTTP %1").arg(http_status) : QStringLiteral("HTTP %1: %2").arg(http_status).arg(text);
}

// Plain http only ever goes to this machine (the client refuses other http addresses): straight,
// never through a proxy. https follows the system's proxy settings.
QNetworkProxy proxy_for(const QUrl& url) {
    if (url.scheme() == QLatin1String("http")) return QNetworkProxy::NoProxy;
    // Only the first proxy the system offers for this URL is used; an empty list means a direct
    // connection.
    const auto proxies = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url));
    return proxies.isEmpty() ? QNetworkProxy(QNetworkProxy::NoProxy) : proxies.first();
}

}  // namespace

QUrl generate_content_url(const QString& base_url, const QString& model) {
    QString base = base_url.trimmed();
    while (base.endsWith('/')) base.chop(1);
    return QUrl(base + "/v1beta/models/" + model + ":generateContent");
}

QByteArray generate_content_body(const QString& prompt) {
    QJsonObject part{{"text", prompt}};
    QJsonObject content{{"parts", QJsonArray{part}}};
    QJsonObject root{{"contents", QJsonArray{content}}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

QString parse_generate_content_response(int http_status, const QByteArray& body) {
    // Any status outside 200–299 fails here, including a 3xx that the manual redirect policy
    // leaves unfollowed.
    if (http_status < 200 || http_status >= 300) throw AiError(service_error_message(http_status, body));
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        throw AiError(QStringLiteral("risposta del servizio non leggibile (JSON non valido)"));
    const QJsonArray candidates = doc.object().value("candidates").toArray();
    // No candidates is not an error here: an empty string is returned, and generate_with_fallback
    // then reports an empty answer.
    if (candidates.isEmpty()) return {};
    QString text;
    // Only the first candidate is read. Its parts are joined without separators, so "Ciao " and
    // "mondo" give "Ciao mondo".
    for (const QJsonValue& p : candidates.first().toObject().value("content").toObject().value("parts").toArray()) {
        const QJsonObject part = p.toObject();
        if (part.value("thought").toBool()) continue;
        text += part.value("text").toString();
    }
    return text;
}

QString without_key(QString text, const QString& api_key) {
    if (!api_key.isEmpty()) text.replace(api_key, QStringLiteral("***"));
    return text;
}

QString generate_with_fallback(const std::function<QString(const QString& model)>& generate, QStringList& trace) {
    QStringList failures;
    // A failure of any kind moves on to the next model, and its message is kept for the final
    // error.
    for (const char* m : kGeminiModels) {
        const QString model = QString::fromLatin1(m);
        QString answer;
        try {
            answer = generate(model);
        } catch (const AiError& e) {
            failures << model + " fallito: " + e.failure().description;
            continue;
        } catch (const std::exception& e) {
            failures << model + " fallito: " + QString::fromUtf8(e.what());
            continue;
        }
        // An empty answer stops the fallback at once, and the remaining models are not tried.
        if (answer.isEmpty()) throw AiError(QStringLiteral("L'AI ha restituito una risposta vuota."), trace.join('\n'));
        return answer;
    }
    // Reached only when every model threw. With three models, the detail holds one "fallito" line
    // for each, in model order.
    throw AiError("Generazione fallita su tutti i modelli. Dettaglio errori:\n" + failures.join('\n'), trace.join('\n'));
}

GeminiClient::GeminiClient(AiSettings settings, QString api_key) : settings_(std::move(settings)), api_key_(std::move(api_key)) {
    // A key of only spaces counts as missing, but a valid key is stored and sent untrimmed.
    if (api_key_.trimmed().isEmpty()) throw AiError(QStringLiteral("API key mancante"), QStringLiteral("client AI non creato"));
    const QString problem = base_url_problem(settings_.base_url);
    if (!problem.isEmpty()) throw AiError(problem, QStringLiteral("client AI non creato"));
}

QString GeminiClient::generate(const QString& model, const QString& prompt, const std::atomic<bool>* cancel,
                               QStringList* trace) const {
    const QUrl url = generate_content_url(settings_.base_url, model);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("x-goog-api-key", api_key_.toUtf8());
    // A transfer that stalls past timeout_ms is aborted. Below, that shows up as status 0 with
    // OperationCanceledError.
    request.setTransferTimeout(settings_.timeout_ms);
    // A redirect would take the key's header to another address: it is a failure instead.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    // The manager is made on the calling thread and lives only for this call, so the call runs on
    // whatever thread invokes it.
    QNetworkAccessManager manager;
    manager.setProxy(proxy_for(url));
    QElapsedTimer clock;
    clock.start();
    QNetworkReply* reply = manager.post(request, generate_content_body(prompt));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    bool cancelled = false;
    // The 50 ms poll is the only place the cancel flag is read while the loop waits; it runs only
    // when a flag was passed.
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // cancelled is set before abort() so the code below can tell a user cancel from a timeout,
        // since both end in OperationCanceledError.
        if (cancel && cancel->load() && !reply->isFinished()) {
            cancelled = true;
            reply->abort();
        }
    });
    if (cancel) poll.start();
    // Without this check, exec could wait for a finished signal that has already been emitted.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    poll.stop();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    const QNetworkReply::NetworkError error = reply->error();
    const QString error_text = reply->errorString();
    reply->deleteLater();

    const QString where = model + ": POST " + printable_url(url.toString());
    // A trace line reads "model: POST address -> HTTP 200 (840 ms)", timed from just before the
    // post.
    auto note = [&](const QString& outcome) {
        if (trace) *trace << without_key(QStringLiteral("%1 -> %2 (%3 ms)").arg(where, outcome).arg(clock.elapsed()), api_key_);
    };
    // Cancel is checked first, because an aborted reply also has status 0.
    if (cancelled) {
        note(QStringLiteral("annullata"));
        throw AiError(QStringLiteral("richiesta annullata"));
    }
    if (status == 0) {
        // Status 0 means no HTTP response at all. A cancel error here is the timeout, shown in
        // whole seconds rounded up, so 30500 ms reads as 31 s.
        QString message = error == QNetworkReply::OperationCanceledError
                              ? QStringLiteral("nessuna risposta entro %1 s").arg((settings_.timeout_ms + 999) / 1000)
                              : QStringLiteral("errore di rete: %1").arg(error_text);
        message = without_key(message, api_key_);
        note(message);
        throw AiError(message);
    }
    note(QStringLiteral("HTTP %1").arg(status));
    try {
        return parse_generate_content_response(status, body);
    } catch (const AiError& e) {
        // The service's message could echo the key, so the parse error is rebuilt with the key
        // masked.
        throw AiError(without_key(e.failure().description, api_key_));
    }
}

QString GeminiClient::generate_text(const QString& prompt, const std::atomic<bool>* cancel) const {
    QStringList trace;
    try {
        // One trace is shared by every model's attempt, so a final failure carries each attempt's
        // line.
        return generate_with_fallback([&](const QString& model) { return generate(model, prompt, cancel, &trace); }, trace);
    } catch (const AiError& e) {
        // Both the description and the trace are masked again before the error leaves the client.
        throw AiError(without_key(e.failure().description, api_key_), without_key(trace.join('\n'), api_key_));
    }
}

QString ai_failure_text(const AiFailure& failure) {
    // The layout is a header, a blank line, the description, a blank line, the traceback header,
    // and then the trace, or "(nessun dettaglio)" when the trace is empty.
    QStringList lines{QStringLiteral("--- ERRORE ORIGINALE (Copia questo testo) ---"), QString(), failure.description, QString(),
                      QStringLiteral("--- TRACEBACK ---"),
                      failure.trace.isEmpty() ? QStringLiteral("(nessun dettaglio)") : failure.trace};
    return lines.join('\n');
}

}  // namespace corvane::smpc
