#pragma once
// A reader window for widget tests: scripted dialogs and desktop, a key store in memory, a
// folder for the legacy settings file, and the AI service at a local address.
#include <QTemporaryDir>

#include "support/odd_paths.h"
#include <QTest>
#include <QWidget>

#include <memory>

#include "memory_key_store.h"
#include "smpc_reader/ui/pdf48_viewer_app.h"
#include "support/scripted_dialogs.h"

namespace corvane::smpc::testing {

inline const QString kSamplePdf = QStringLiteral(CORVANE_FIXTURES "/pdf/smpc_it_sample.pdf");
inline const QString kNotAPdf = QStringLiteral(CORVANE_FIXTURES "/pdf/not_a_pdf.pdf");

struct ReaderWindow {
    corvane::test::ScopedDialogs dialogs;
    std::shared_ptr<MemoryKeyStore> keys = std::make_shared<MemoryKeyStore>();
    QTemporaryDir folder{corvane::test::odd_temp_template()};
    std::unique_ptr<QWidget> root;
    ui::PDF48ViewerApp* app = nullptr;

    // `base_url`: where requests go (a closed local port unless a test runs a fake service).
    explicit ReaderWindow(const QString& base_url = QStringLiteral("http://127.0.0.1:9"), AiStartup startup = {},
                          const QString& stored_key = {}) {
        keys->key = stored_key;
        rebuild(base_url, std::move(startup));
    }

    // A new window (as at a new start of the reader), with the same store and folder.
    void rebuild(const QString& base_url = QStringLiteral("http://127.0.0.1:9"), AiStartup startup = {}) {
        root.reset();
        root = std::make_unique<QWidget>();
        app = new ui::PDF48ViewerApp(root.get(), environment(base_url, std::move(startup)));
    }

    AiEnvironment environment(const QString& base_url, AiStartup startup) {
        AiEnvironment env;
        env.startup = std::move(startup);
        env.key_store = keys;
        env.settings.base_url = base_url;
        env.settings.timeout_ms = 20000;
        env.legacy_folder = folder.path();
        return env;
    }
};

}  // namespace corvane::smpc::testing
