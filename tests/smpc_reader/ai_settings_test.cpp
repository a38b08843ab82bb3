/*
 * Tests which service addresses may receive the API key, that the environment variable sets the
 * address, and what startup does when the client cannot be built. The startup case captures
 * console output through a sink and writes into a temporary folder. A successful start must leave
 * no trace. A failed one must give an error text, a log file holding that same text, and one
 * console line, none of which may contain a secret taken from the address.
 */
#include <gtest/gtest.h>

#include "smpc_reader/ai_settings.h"
#include "smpc_reader/ai_startup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/odd_paths.h"

#include <string>
#include <vector>

#include "common/console.h"

using namespace corvane::smpc;

TEST(AiSettings, WhichAddressesMayCarryTheKey) {
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://generativelanguage.googleapis.com", true},
        {"https://gateway.ospedale.example:8443/ai", true},
        {"http://127.0.0.1:5000", true},
        {"http://localhost:5000", true},
        {"http://[::1]:5000", true},
        {"http://10.0.0.5:5000", false},
        {"http://example.com", false},
        {"ftp://127.0.0.1", false},
        {"not a url", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(base_url_problem(c.url).isEmpty(), c.ok) << c.url;
    // printable_url drops the user info, query and fragment, so a key passed in the query never
    // reaches a message.
    EXPECT_EQ(printable_url("https://user:pw@h.example/x?key=abc#f"), "https://h.example/x");
}

TEST(AiSettings, EnvironmentComesFirst) {
    const QByteArray saved = qgetenv(kGeminiBaseUrlVariable);
    qputenv(kGeminiBaseUrlVariable, QByteArray("  http://127.0.0.1:4321  "));
    // The value read from the environment is trimmed of surrounding spaces.
    EXPECT_EQ(ai_settings_from_environment().base_url, "http://127.0.0.1:4321");
    qputenv(kGeminiBaseUrlVariable, saved);
}

TEST(AiStartup, FailureWritesTheLogOnlyWhenTheClientCannotStart) {
    std::vector<std::string> lines;
    // The sink collects console lines into the local vector; it is reset at the end, before that
    // vector goes away.
    corvane::set_console_sink([&](const std::string& l) { lines.push_back(l); });
    QTemporaryDir dir{corvane::test::odd_temp_template()};
    const QString log = QDir(dir.path()).filePath(kAiFailureLog);

    AiSettings good;
    good.base_url = "http://127.0.0.1:9";
    // A loopback http address passes, and a successful start writes neither the log file nor a
    // console line.
    EXPECT_TRUE(initialise_ai_client(good, dir.path()).available);
    EXPECT_FALSE(QFile::exists(log));
    EXPECT_TRUE(lines.empty());

    AiSettings bad;
    bad.base_url = "ftp://127.0.0.1/?key=SEGRETO";
    AiStartup s = initialise_ai_client(bad, dir.path());
    EXPECT_FALSE(s.available);
    // The error starts with the reason and the address as printable_url shows it, with the query
    // dropped, and then names the component on a later line.
    EXPECT_TRUE(s.error.startsWith("schema non supportato nell'indirizzo del servizio AI: ftp://127.0.0.1/\n"))
        << s.error.toStdString();
    EXPECT_TRUE(s.error.contains(QString("componente: ") + kAiClientComponent));
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The log file holds exactly the error text returned.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), s.error);
    EXPECT_FALSE(s.error.contains("SEGRETO"));
    ASSERT_EQ(lines.size(), 1u);
    // The console gets a single line: a fixed prefix, the component, then the same error text.
    EXPECT_EQ(lines[0], std::string("DEBUG AI: Fallimento import ") + kAiClientComponent + ": " + s.error.toStdString());
    corvane::set_console_sink({});
}
