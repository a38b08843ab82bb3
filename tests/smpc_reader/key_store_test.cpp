/*
 * Tests how the AI key is found and stored. read_legacy_key accepts only a JSON object whose
 * api_key member is a string. load_ai_key asks the KeyStore first, falls back to the legacy file,
 * and leaves that file's bytes unchanged. CredentialKeyStore is tested two ways: a round trip
 * through a Secret Service when one answers, and a run with no bus at all. For the no-bus case the
 * parent test starts this same executable as a child, filtered to the CredentialKeyStoreChild
 * test, and then scans the child's fake home for the secret written there.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "support/odd_paths.h"

#include "memory_key_store.h"
#include "smpc_reader/key_store.h"

using namespace corvane::smpc;
using corvane::smpc::testing::MemoryKeyStore;

namespace {

// ASSERT_TRUE inside a void helper returns from the helper only; the failure is still recorded,
// but the calling test keeps running.
void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// True when some file under `folder` holds `needle`.
bool any_file_holds(const QString& folder, const QByteArray& needle) {
    // Hidden and System are included so dot-files and special entries under the fake home are
    // scanned too, and Subdirectories makes the walk recursive; entries that cannot be opened are
    // skipped rather than treated as a hit.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(needle)) return true;
    }
    return false;
}

}  // namespace

// Only the string-valued api_key gives a key; a number, another member name, a top-level array and
// unparsable JSON all give the empty string, the same as a missing file.
TEST(LegacyKeyFile, OnlyAnApiKeyTextCounts) {
    struct Case {
        const char* name;
        const char* content;  // nullptr: no file
        const char* key;
    } cases[] = {
        {"no file", nullptr, ""},
        {"key", R"({"api_key": "AIza-vecchia", "altro": 1})", "AIza-vecchia"},
        {"not a text", R"({"api_key": 12345})", ""},
        {"no member", R"({"key": "x"})", ""},
        {"array", R"(["api_key"])", ""},
        {"broken JSON", R"({"api_key": "x")", ""},
    };
    for (const auto& c : cases) {
        // A fresh directory per case keeps one case's file from being read by the next.
        QTemporaryDir dir{corvane::test::odd_temp_template()};
        if (c.content) write(dir.filePath(kLegacyConfigFile), c.content);
        EXPECT_EQ(read_legacy_key(dir.path()), QString(c.key)) << c.name;
    }
}

// The order matters: an empty store gives the file's key, a filled store wins over the file, and a
// failing store falls back to the file again.
TEST(LegacyKeyFile, StoreFirstThenFileAndTheFileIsNeverWritten) {
    QTemporaryDir dir{corvane::test::odd_temp_template()};
    const QByteArray legacy = R"({"api_key": "dal-file"})";
    write(dir.filePath(kLegacyConfigFile), legacy);
    MemoryKeyStore store;
    EXPECT_EQ(load_ai_key(store, dir.path()), "dal-file");
    store.key = "dal-portachiavi";
    EXPECT_EQ(load_ai_key(store, dir.path()), "dal-portachiavi");
    // With fail_with set, MemoryKeyStore::read returns an empty string even though key still holds
    // a value, so the file's key is expected.
    store.fail_with = "bloccato";
    EXPECT_EQ(load_ai_key(store, dir.path()), "dal-file");
    // Reading the file back byte for byte shows that none of the three loads rewrote it, for
    // example to migrate the key.
    QFile f(dir.filePath(kLegacyConfigFile));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), legacy);
    MemoryKeyStore empty;
    QTemporaryDir nothing{corvane::test::odd_temp_template()};
    // No store key and no legacy file gives an empty key, not an error.
    EXPECT_EQ(load_ai_key(empty, nothing.path()), "");
}

// Runs where a Secret Service answers (scripts/test.sh provides one with gnome-keyring).
TEST(CredentialKeyStore, RoundTripInTheSecretService) {
    // The test skips instead of failing when there is no session bus; a non-empty error from the
    // first write skips it too, so the assertions only run against a working service.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "no D-Bus session: run under dbus-run-session";
    // The process id in the service name keeps concurrent test runs from sharing one entry.
    CredentialKeyStore store(QStringLiteral("Corvane-test-%1").arg(QCoreApplication::applicationPid()), "gemini_api_key", 10000);
    // write reports success as an empty string and failure as a message, which is how every check
    // below reads it.
    const QString written = store.write("chiave-di-prova");
    if (!written.isEmpty()) GTEST_SKIP() << "no usable Secret Service: " << written.toStdString();
    EXPECT_EQ(store.read(), "chiave-di-prova");
    EXPECT_EQ(store.write("seconda"), "");
    EXPECT_EQ(store.read(), "seconda");
    EXPECT_EQ(store.write(""), "");  // removes the entry
    EXPECT_EQ(store.read(), "");
    EXPECT_EQ(store.write(""), "");  // removing a missing entry is no failure
}

// The half run in a child process without any D-Bus (see the test below).
TEST(CredentialKeyStoreChild, NoBusMeansNoKey) {
    // Skipped in a normal run; only the parent test sets CORVANE_KEYSTORE_CHILD before launching
    // this binary.
    if (qEnvironmentVariableIsEmpty("CORVANE_KEYSTORE_CHILD")) GTEST_SKIP() << "run by CredentialKeyStore.AbsentStoreIsNoKeyAndNothingInTheClear";
    CredentialKeyStore store("Corvane-test-child", "gemini_api_key", 5000);
    EXPECT_EQ(store.read(), "");
    // Without a bus the write must report an error, and the read after it must still be empty.
    EXPECT_NE(store.write("SEGRETO-FIGLIO-77"), "");
    EXPECT_EQ(store.read(), "");
}

TEST(CredentialKeyStore, AbsentStoreIsNoKeyAndNothingInTheClear) {
    QTemporaryDir home{corvane::test::odd_temp_template()};
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CORVANE_KEYSTORE_CHILD", "1");
    // The bus address names a socket path inside the temporary home that is never created, so
    // every connection attempt fails.
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.filePath("no-bus"));
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    // Home and every XDG directory point at the same temporary folder, so any file the store might
    // fall back to lands where any_file_holds looks.
    for (const char* v : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        env.insert(v, home.path());
    child.setProcessEnvironment(env);
    // The child is this same test executable, restricted by the filter to the
    // CredentialKeyStoreChild test.
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=CredentialKeyStoreChild.*"});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    // If the child fails, its output is printed, because its own assertion messages are not
    // visible otherwise.
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString() << child.readAllStandardError().toStdString();
    // The secret passed to write in the child must not appear in any file under the fake home.
    EXPECT_FALSE(any_file_holds(home.path(), "SEGRETO-FIGLIO-77"));
}
