/*
 * Keeps one process-wide map from name to factory. Registering a name again replaces its factory,
 * and a lookup returns a pointer into that map.
 */
#include "shell/tool_registry.h"

#include <map>

namespace corvane {

namespace {
std::map<std::string, ToolFactory>& registry() {
    static std::map<std::string, ToolFactory> r;
    return r;
}
}  // namespace

void register_tool(const std::string& name, ToolFactory factory) { registry()[name] = std::move(factory); }

const ToolFactory* find_tool(const std::string& name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : &it->second;
}

}  // namespace corvane
