#include "common/console.h"

#include <cstdio>

namespace corvane {

namespace {
std::function<void(const std::string&)>& sink() {
    static std::function<void(const std::string&)> s;
    return s;
}
}  // namespace

void console_line(const std::string& line) {
    if (sink()) {
        sink()(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void set_console_sink(std::function<void(const std::string&)> s) { sink() = std::move(s); }

}  // namespace corvane
