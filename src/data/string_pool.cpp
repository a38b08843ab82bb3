/*
 * Returns one stable pointer per distinct text. The index keys are views of the deque's own
 * copies, which never move.
 */
#include "data/string_pool.h"

namespace corvane {

const std::string* StringPool::intern(std::string_view s) {
    if (auto it = index_.find(s); it != index_.end()) return it->second;
    const std::string* owned = &strings_.emplace_back(s);
    index_.emplace(std::string_view(*owned), owned);
    return owned;
}

}  // namespace corvane
