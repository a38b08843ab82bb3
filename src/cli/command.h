#pragma once
// Subcommands of corvane-cli. Each prints one JSON object on standard output, or the error
// text on standard error with exit status 1.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvane::cli {

using Args = std::vector<std::string>;

struct Command {
    std::string name;
    std::string usage;  // shown by --help
    std::function<int(const Args&)> run;
    std::string summary = {};  // one line on what it prints, under the usage in --help
};

// Each subcommand registers itself from its own file:
//   static const bool registered = register_command({"dataset", "...", &run_dataset});
bool register_command(Command c);
const std::vector<Command>& commands();

// Small helpers for parsing options.
class ArgReader {
public:
    explicit ArgReader(const Args& args) : args_(args) {}
    bool flag(const std::string& name);                         // --name
    std::optional<std::string> value(const std::string& name);  // --name VALUE
    std::vector<std::string> values(const std::string& name);   // --name V1 --name V2
    // What is left once the options are taken; throws on an unknown option.
    std::vector<std::string> positionals() const;

private:
    Args args_;
    std::vector<bool> used_ = std::vector<bool>(args_.size(), false);
};

}  // namespace corvane::cli
