#pragma once
// What the AI assistant needs from its process: whether the client could start, where the key
// is kept, where requests go, and the folder of the legacy settings file. Tests make their own.
#include <QString>

#include <memory>

#include "smpc_reader/ai_settings.h"
#include "smpc_reader/ai_startup.h"
#include "smpc_reader/key_store.h"

namespace corvane::smpc {

struct AiEnvironment {
    AiStartup startup;
    std::shared_ptr<KeyStore> key_store;
    AiSettings settings;
    QString legacy_folder;  // where "config_ai.json" is looked for
};

// The process's: its start-up, the credential store, the settings and the working folder.
AiEnvironment process_ai_environment();

}  // namespace corvane::smpc
