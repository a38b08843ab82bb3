/*
 * Keeps one process-wide list of subcommands, which each command file fills from a static
 * initializer, and parses a subcommand's arguments. ArgReader marks every word it consumes, so
 * later calls and positionals() skip it. Call flag(), value() and values() before positionals(),
 * because positionals() treats any unmarked word starting with '-' as an unknown option.
 */
#include "cli/command.h"

#include <stdexcept>

namespace corvane::cli {

namespace {
std::vector<Command>& registry() {
    // A function-local static is built on first use, so registrations from other files' static
    // initializers do not depend on initialization order.
    static std::vector<Command> r;
    return r;
}
}  // namespace

bool register_command(Command c) {
    registry().push_back(std::move(c));
    return true;
}

const std::vector<Command>& commands() { return registry(); }

bool ArgReader::flag(const std::string& name) {
    bool found = false;
    for (std::size_t i = 0; i < args_.size(); ++i)
        if (!used_[i] && args_[i] == name) used_[i] = found = true;
    return found;
}

std::optional<std::string> ArgReader::value(const std::string& name) {
    auto all = values(name);
    if (all.empty()) return std::nullopt;
    // The last occurrence wins, but values() has marked all of them, so earlier ones are consumed
    // too.
    return all.back();
}

std::vector<std::string> ArgReader::values(const std::string& name) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < args_.size(); ++i) {
        if (used_[i]) continue;
        if (args_[i] == name) {
            // The word after the name is taken as its value even when it starts with '-'.
            if (i + 1 >= args_.size()) throw std::runtime_error("manca il valore di " + name);
            used_[i] = used_[i + 1] = true;
            out.push_back(args_[i + 1]);
            ++i;
        } else if (args_[i].rfind(name + "=", 0) == 0) {
            used_[i] = true;
            out.push_back(args_[i].substr(name.size() + 1));
        }
    }
    return out;
}

std::vector<std::string> ArgReader::positionals() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < args_.size(); ++i) {
        if (used_[i]) continue;
        // A lone "-" is longer than nothing but not than one character, so it passes as a
        // positional.
        if (args_[i].size() > 1 && args_[i][0] == '-') throw std::runtime_error("opzione sconosciuta: " + args_[i]);
        out.push_back(args_[i]);
    }
    return out;
}

}  // namespace corvane::cli
