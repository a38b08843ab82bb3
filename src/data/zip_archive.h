#pragma once
// A read-only zip archive whose parts are inflated in bounded chunks.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct zip;

namespace corvane {

// The Italian text of a libzip error code (ZIP_ER_...), as messages quote it.
std::string zip_error_text(int code);

class ZipArchive {
public:
    // Throws ReadError with `what_it_is` in the message when the file is not a readable zip.
    ZipArchive(const std::string& path, const std::string& what_it_is);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool has(std::string_view name) const;
    // The inflated size the archive announces for a part (what progress is measured against).
    std::optional<std::uint64_t> announced_size(std::string_view name) const;
    // Calls `sink` with successive chunks of the inflated part. Refuses absurd sizes and ratios.
    void stream(std::string_view name, const std::function<void(const char*, std::size_t)>& sink) const;
    std::string read_all(std::string_view name) const;
    // As stream(), but the part is inflated on a second thread while `sink` works on the
    // previous chunks (a bounded queue between the two). Exceptions of either side reach the
    // caller; the inflating thread always ends before this returns.
    // `stop`, when given, is asked after each chunk: true ends the read early.
    void stream_pipelined(std::string_view name, const std::function<void(const char*, std::size_t)>& sink,
                          const std::function<bool()>& stop = {}) const;

private:
    std::optional<std::int64_t> locate(std::string_view name) const;
    zip* archive_ = nullptr;
    std::string path_;
};

}  // namespace corvane
