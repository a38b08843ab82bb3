#pragma once
// What a program knows about itself: its version, and where the files it reads at run time are
// (the fill-down script, the manuals). They are found from the executable's own folder, never
// from the source tree or the working folder: beside the executable in a build folder, in
// ../share/corvane in an installation (/usr/bin/corvane reads /usr/share/corvane).
#include <filesystem>
#include <string>

namespace corvane {

// The suite's version, as `corvane --version` and `corvane-cli --version` print it.
const char* program_version();

// The folder of the running executable; empty when it cannot be known.
std::filesystem::path executable_dir();

// `name` (a relative path) beside the executable, else in the installation's shared folder
// <executable folder>/../share/corvane; empty when in neither. `exe_dir` stands for the
// executable's folder.
std::filesystem::path find_program_file(const std::string& name, const std::filesystem::path& exe_dir);
std::filesystem::path find_program_file(const std::string& name);

}  // namespace corvane
