#pragma once
// A key store in memory for tests: what was written, and a failure to answer with.
#include <QString>
#include <QStringList>

#include "smpc_reader/key_store.h"

namespace corvane::smpc::testing {

class MemoryKeyStore : public KeyStore {
public:
    QString key;
    QString fail_with;  // when set, reads give nothing and writes fail with it
    QStringList writes;
    QString read() override { return fail_with.isEmpty() ? key : QString(); }
    QString write(const QString& k) override {
        if (!fail_with.isEmpty()) return fail_with;
        writes << k;
        key = k;
        return {};
    }
};

}  // namespace corvane::smpc::testing
