#pragma once
// Files are written atomically: the writer fills a temporary file in the target's folder, and
// only commit() renames it over the target. A failure or a crash never leaves a half-written
// file in the user's place; an uncommitted temporary file is removed, and a commit also removes
// the temporary files of the same target left by writers that were killed.
#include <string>
#include <string_view>

namespace corvane {

class AtomicFile {
public:
    explicit AtomicFile(std::string target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Where the writer writes. It keeps the target's extension, for writers that look at it.
    const std::string& temp_path() const { return temp_; }
    const std::string& target() const { return target_; }
    // Flushes the temporary file to disk and renames it over the target. Throws on failure.
    void commit();

private:
    std::string target_;
    std::string temp_;
    bool committed_ = false;
};

void write_file_atomically(const std::string& target, std::string_view bytes);

}  // namespace corvane
