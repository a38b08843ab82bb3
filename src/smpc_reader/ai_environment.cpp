/*
 * Fills the assistant's environment from the process; the legacy folder is whatever the working
 * directory is at call time.
 */
#include "smpc_reader/ai_environment.h"

#include <QDir>

namespace corvane::smpc {

AiEnvironment process_ai_environment() {
    AiEnvironment env;
    env.startup = ai_startup();
    env.key_store = std::make_shared<CredentialKeyStore>();
    env.settings = ai_settings_from_environment();
    env.legacy_folder = QDir::currentPath();
    return env;
}

}  // namespace corvane::smpc
