#pragma once
// Diagnostic lines on standard output ("DEBUG: ...", "STATUS: ...", "WARNING: ...").
#include <functional>
#include <string>

namespace corvane {

void console_line(const std::string& line);
// Tests capture the lines; an empty sink restores standard output.
void set_console_sink(std::function<void(const std::string&)> sink);

}  // namespace corvane
