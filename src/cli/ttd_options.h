#pragma once
// The inputs of a TTD run as the ttd and km subcommands take them: --gap G --closing
// GG-MM-AAAA --cycle C, checked as the window's prompts check them.
#include "analyses/ttd_model.h"
#include "cli/command.h"

namespace corvane::cli {

// Throws the usage line when one is missing, or the message of the value that is wrong.
TtdInputs read_ttd_options(ArgReader& args, const std::string& usage);

}  // namespace corvane::cli
