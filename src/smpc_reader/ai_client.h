#pragma once
// The client of Google's generative-language REST service ("generateContent"), on QtNetwork.
// A request carries the prompt as its whole content; the key travels in the "x-goog-api-key"
// header, never in the address, so no address, log line or message holds it.
//
// Calls block: the assistant runs them on a worker thread of their own (each call makes its
// network manager on the calling thread).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <array>
#include <atomic>
#include <functional>
#include <stdexcept>

#include "smpc_reader/ai_settings.h"

namespace corvane::smpc {

// The models, tried in this order until one answers.
inline constexpr std::array<const char*, 3> kGeminiModels = {"gemini-flash-latest", "gemini-flash-lite-latest",
                                                             "gemini-2.5-flash"};

// A failed request: the description the response box shows, and a diagnostic trace (one step a
// line: which model, which address, what came back).
struct AiFailure {
    QString description;
    QString trace;
};

class AiError : public std::runtime_error {
public:
    AiError(const QString& description, const QString& trace = {})
        : std::runtime_error(description.toStdString()), failure_{description, trace} {}
    const AiFailure& failure() const { return failure_; }

private:
    AiFailure failure_;
};

// {base}/v1beta/models/{model}:generateContent
QUrl generate_content_url(const QString& base_url, const QString& model);
// {"contents":[{"parts":[{"text": prompt}]}]}
QByteArray generate_content_body(const QString& prompt);

// The answer's text: the text parts of the first candidate joined (thought parts left out); empty
// when the service gave none. Throws AiError with the service's own message for an HTTP error
// status, and for a body that is no JSON object.
QString parse_generate_content_response(int http_status, const QByteArray& body);

// Every occurrence of the key in a text replaced by "***", so a message never carries it.
QString without_key(QString text, const QString& api_key);

// Tries `generate` with each model in order and gives the first answer. Each failure is recorded
// as "{model} fallito: {message}"; when all fail, throws AiError with "Generazione fallita su
// tutti i modelli. Dettaglio errori:" and the recorded lines. An empty answer throws
// "L'AI ha restituito una risposta vuota.". `trace` collects the diagnostic lines.
QString generate_with_fallback(const std::function<QString(const QString& model)>& generate, QStringList& trace);

class GeminiClient {
public:
    // Throws AiError when the client cannot be made (no key, an address that cannot carry it).
    GeminiClient(AiSettings settings, QString api_key);

    // One model: its answer's text, or AiError with the failure's message. `cancel`, when set
    // while the request runs, aborts it.
    QString generate(const QString& model, const QString& prompt, const std::atomic<bool>* cancel = nullptr,
                     QStringList* trace = nullptr) const;

    // The models in order (generate_with_fallback); AiError carries the trace.
    QString generate_text(const QString& prompt, const std::atomic<bool>* cancel = nullptr) const;

private:
    AiSettings settings_;
    QString api_key_;
};

// The response box's text for a failed request.
QString ai_failure_text(const AiFailure& failure);

}  // namespace corvane::smpc
