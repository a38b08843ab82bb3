#pragma once
// Where the AI assistant sends its requests. The address of the generative-language service is a
// setting, so that tests and private gateways can stand in for Google's endpoint:
// the environment variable CORVANE_GEMINI_BASE_URL, else the QSettings value
// "ai/gemini_base_url" (organisation and application "Corvane"), else Google's address.
#include <QString>

namespace corvane::smpc {

inline const char* const kGeminiDefaultBaseUrl = "https://generativelanguage.googleapis.com";
inline const char* const kGeminiBaseUrlVariable = "CORVANE_GEMINI_BASE_URL";
inline const char* const kGeminiBaseUrlSetting = "ai/gemini_base_url";

struct AiSettings {
    QString base_url = kGeminiDefaultBaseUrl;
    int timeout_ms = 180000;  // a request with no data moving for this long fails
};

AiSettings ai_settings_from_environment();

// Empty when the address can carry the key; otherwise why not. The key travels only over https,
// or over plain http to this machine (127.0.0.1, ::1, localhost).
QString base_url_problem(const QString& base_url);

// The address as diagnostics may show it: without user information, query or fragment.
QString printable_url(const QString& url);

}  // namespace corvane::smpc
