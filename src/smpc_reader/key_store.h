#pragma once
// Where the AI key is kept between runs: the user's credential store (Secret Service on Linux,
// the credential manager on Windows), through QtKeychain. Never in a file in the clear: a store
// that is locked, absent or refuses gives "no key" (reading) or an error (writing), never a
// fallback to plain text.
//
// Keys saved by earlier installations in "config_ai.json" (working folder, member "api_key")
// are still read when the store holds none; that file is only read, never written.
#include <QString>

namespace corvane::smpc {

inline const char* const kKeyStoreService = "Corvane";
inline const char* const kKeyStoreEntry = "gemini_api_key";
inline const char* const kLegacyConfigFile = "config_ai.json";

class KeyStore {
public:
    virtual ~KeyStore() = default;
    // The stored key; empty when there is none or the store cannot be read.
    virtual QString read() = 0;
    // Stores the key (an empty key removes the entry). Empty on success, else why it failed
    // (the text never holds the key).
    virtual QString write(const QString& key) = 0;
};

// The credential store through QtKeychain. Runs on the thread that owns the event loop (it waits
// for the store in a local event loop, at most `timeout_ms`: a store that asks the user to unlock
// it and gets no answer counts as unavailable).
class CredentialKeyStore : public KeyStore {
public:
    explicit CredentialKeyStore(QString service = kKeyStoreService, QString entry = kKeyStoreEntry, int timeout_ms = 10000);
    QString read() override;
    QString write(const QString& key) override;

private:
    QString service_, entry_;
    int timeout_ms_;
};

// The member "api_key" of the JSON object in `folder`/config_ai.json; empty when the file is
// missing, unreadable, too large or holds no such text.
QString read_legacy_key(const QString& folder);

// The key in use at start: the credential store's, else the legacy file's, else empty.
QString load_ai_key(KeyStore& store, const QString& legacy_folder);

}  // namespace corvane::smpc
