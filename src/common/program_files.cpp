/*
 * Reports the version the build compiles in, and locates run-time files from the executable's
 * folder. That folder comes from the Qt application when one exists, otherwise from the
 * /proc/self/exe link.
 */
#include "common/program_files.h"

#include <QCoreApplication>

#ifndef CORVANE_VERSION
#error "CORVANE_VERSION is set by the build"
#endif

namespace corvane {

namespace fs = std::filesystem;

const char* program_version() { return CORVANE_VERSION; }

fs::path executable_dir() {
    if (QCoreApplication::instance()) return fs::path(QCoreApplication::applicationDirPath().toStdString());
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // A failed link read gives an empty path, and find_program_file then returns empty without
    // probing.
    return ec ? fs::path() : exe.parent_path();
}

fs::path find_program_file(const std::string& name, const fs::path& exe_dir) {
    if (exe_dir.empty()) return {};
    // The two places are checked in order, so a file beside the executable wins over an installed
    // copy. A status error counts as absent.
    for (const fs::path& candidate : {exe_dir / name, exe_dir.parent_path() / "share" / "corvane" / name}) {
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return {};
}

fs::path find_program_file(const std::string& name) { return find_program_file(name, executable_dir()); }

}  // namespace corvane
