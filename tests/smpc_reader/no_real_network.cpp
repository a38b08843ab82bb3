// Tests never reach the real generative-language service: a client built from the process's
// settings talks to a closed port of this machine.
#include <QByteArray>
#include <QtGlobal>

namespace {
const bool kLocalOnly = [] { return qputenv("CORVANE_GEMINI_BASE_URL", QByteArray("http://127.0.0.1:9")); }();
}  // namespace
