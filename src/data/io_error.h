#pragma once
// Italian words for the usual reasons a file cannot be written, for the messages of the writers.
#include <string>

namespace corvane {

// From an errno value: "la cartella non esiste", "permesso negato", "disco pieno" ...
std::string io_error_text(int err);

// Throws std::runtime_error unless a file can be created at `path` (it is created, empty, and
// left for the caller to fill or remove). `what` names the file in the message:
// "Impossibile salvare il file {what} \"{target}\": {reason}."
void probe_writable(const std::string& path, const std::string& target, const std::string& what);

}  // namespace corvane
