#include "common/console.h"

#include <cstdio>
#include <mutex>

namespace corvane {

namespace {
// Lines may come from a worker thread (a load in progress): one at a time.
std::mutex& console_mutex() {
    static std::mutex m;
    return m;
}
std::function<void(const std::string&)>& sink() {
    static std::function<void(const std::string&)> s;
    return s;
}
}  // namespace

void console_line(const std::string& line) {
    std::lock_guard lock(console_mutex());
    if (sink()) {
        sink()(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void set_console_sink(std::function<void(const std::string&)> s) {
    std::lock_guard lock(console_mutex());
    sink() = std::move(s);
}

}  // namespace corvane
