#pragma once
// Whether the AI client can run in this process (the assistant's AI_AVAILABLE and AI_ERROR).
// When it cannot, the reader writes "pdf_reader_error.log" in the working folder; that is the
// only file the reader writes, and it never holds the key.
#include <QString>

#include "smpc_reader/ai_settings.h"

namespace corvane::smpc {

inline const char* const kAiFailureLog = "pdf_reader_error.log";
inline const char* const kAiClientComponent = "QtNetwork (client REST Gemini)";

struct AiStartup {
    bool available = true;
    QString error;  // description, a line break and the diagnostic trace; empty when available
};

// The address can carry the key, and an https address has a TLS backend.
AiStartup probe_ai_client(const AiSettings& settings);

// The probe; on failure the log `log_folder`/pdf_reader_error.log is written (replaced) with the
// error, and the same text goes to standard output after "DEBUG AI: Fallimento import" and the
// client component's name.
AiStartup initialise_ai_client(const AiSettings& settings, const QString& log_folder);

// The process's start-up, run once on first use with the process's settings and working folder.
const AiStartup& ai_startup();

}  // namespace corvane::smpc
