#pragma once
// What every fuzz target shares: the input as a file for readers that open a path (on a
// memory-backed folder when there is one), and the rule that a reader may fail only with the
// error it documents.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace corvane::fuzz {

// A file of this process that holds the latest input; rewritten at each call.
inline std::string input_file(const std::uint8_t* data, std::size_t size, const char* extension) {
    static const std::string dir = std::filesystem::is_directory("/dev/shm") ? std::string("/dev/shm")
                                                                             : std::filesystem::temp_directory_path().string();
    const std::string path = dir + "/corvane-fuzz-" + std::to_string(::getpid()) + extension;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return path;
}

}  // namespace corvane::fuzz
