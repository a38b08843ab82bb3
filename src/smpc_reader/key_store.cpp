/*
 * Keeps the AI key in the system credential store through QtKeychain, and reads the older JSON
 * file as a fallback. Each read, write or delete creates a job that run_job starts and then waits
 * for, up to a time-out. load_ai_key tries the store first and reads the legacy file only when the
 * store gives nothing.
 */
#include "smpc_reader/key_store.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <memory>

#include <qt6keychain/keychain.h>

namespace corvane::smpc {

namespace {

// The defaults describe a job that never answered: not done, OtherError.
struct JobOutcome {
    bool done = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString error_text;
    QString data;
};

// Starts the job and waits for it in a local event loop. On time-out the job is left to finish
// (and delete itself) on its own; its late result goes nowhere.
JobOutcome run_job(QKeychain::Job* job, int timeout_ms) {
    // The outcome is shared so that the handler and this function never touch a freed object. The
    // handler is tied to the loop, so the connection ends when the loop is destroyed and a late
    // finish calls nothing.
    auto outcome = std::make_shared<JobOutcome>();
    QEventLoop loop;
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, &loop, [outcome, &loop](QKeychain::Job* j) {
        outcome->done = true;
        outcome->error = j->error();
        outcome->error_text = j->errorString();
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(j)) outcome->data = read->textData();
        loop.quit();
    });
    QTimer::singleShot(timeout_ms, &loop, &QEventLoop::quit);
    job->start();
    // start() may finish the job at once, so the loop runs only while the result is still pending;
    // user input is held back while it waits.
    if (!outcome->done) loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!outcome->done) {
        JobOutcome late;
        late.error_text = QStringLiteral("il portachiavi di sistema non ha risposto");
        return late;
    }
    return *outcome;
}

}  // namespace

CredentialKeyStore::CredentialKeyStore(QString service, QString entry, int timeout_ms)
    : service_(std::move(service)), entry_(std::move(entry)), timeout_ms_(timeout_ms) {}

QString CredentialKeyStore::read() {
    auto* job = new QKeychain::ReadPasswordJob(service_);
    job->setKey(entry_);
    JobOutcome o = run_job(job, timeout_ms_);
    return o.done && o.error == QKeychain::NoError ? o.data : QString();
}

QString CredentialKeyStore::write(const QString& key) {
    JobOutcome o;
    if (key.isEmpty()) {
        auto* job = new QKeychain::DeletePasswordJob(service_);
        job->setKey(entry_);
        o = run_job(job, timeout_ms_);
        // Deleting an entry that does not exist counts as success.
        if (o.done && o.error == QKeychain::EntryNotFound) return {};
    } else {
        auto* job = new QKeychain::WritePasswordJob(service_);
        job->setKey(entry_);
        job->setTextData(key);
        o = run_job(job, timeout_ms_);
    }
    if (o.done && o.error == QKeychain::NoError) return {};
    return o.error_text.isEmpty() ? QStringLiteral("errore del portachiavi di sistema") : o.error_text;
}

QString read_legacy_key(const QString& folder) {
    QFile file(QDir(folder).filePath(kLegacyConfigFile));
    // Files over 1 MiB are not parsed. Text that is not a JSON object gives an empty object, and
    // so no key.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 1024 * 1024) return {};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    const QJsonValue key = doc.object().value("api_key");
    return key.isString() ? key.toString() : QString();
}

QString load_ai_key(KeyStore& store, const QString& legacy_folder) {
    const QString stored = store.read();
    if (!stored.isEmpty()) return stored;
    return read_legacy_key(legacy_folder);
}

}  // namespace corvane::smpc
