/*
 * Writes a file by way of a temporary file in the target's folder whose name holds the writer's
 * pid, then flushes it with fsync and renames it over the target in commit(). The destructor
 * deletes the temporary file unless commit() got as far as the rename. After a successful commit,
 * any temporary file of the same target whose pid no longer names a running process is deleted.
 * write_file_atomically is the one-shot path: construct, fill temp_path(), then commit(). commit()
 * opens the temporary file itself, so it must be written first.
 */
#include "data/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>

namespace corvane {

namespace fs = std::filesystem;

namespace {

// Temporary files are named ".{stem}.tmp{pid}-{n}{extension}": the process that writes one is
// in its name.
std::string temp_prefix(const std::string& stem) { return "." + stem + ".tmp"; }

// Removes the temporary files of this target that a process which no longer runs left behind
// (a writer killed before its commit).
void remove_orphans(const fs::path& target) {
    // A match has the form prefix + middle + extension, and the size test below requires the
    // middle to be non-empty.
    const std::string prefix = temp_prefix(target.stem().string());
    const std::string extension = target.extension().string();
    std::error_code ec;
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // A directory that cannot be listed, or a listing error partway through, ends the loop and
    // nothing is removed.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() + extension.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
            continue;
        // The middle is "{pid}-{n}". For example, ".data.tmp4321-57.csv" with prefix ".data.tmp"
        // and extension ".csv" gives "4321-57".
        const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - extension.size());
        const auto dash = middle.find('-');
        if (dash == std::string::npos || dash == 0 || dash + 1 == middle.size() ||
            middle.find_first_not_of("0123456789-") != std::string::npos)
            continue;
        const long pid = std::strtol(middle.substr(0, dash).c_str(), nullptr, 10);
        // This process's own temporary files are skipped, since another AtomicFile here may still
        // be writing one.
        if (pid <= 0 || pid == ::getpid()) continue;
        // Signal 0 only probes for the process. Only ESRCH (no such process) lets the file be
        // removed; EPERM means the process exists under another user, so its file is kept.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // its writer still runs
        std::error_code rm;
        fs::remove(it->path(), rm);
    }
}

}  // namespace

// Only picks a free name, trying random counters 0..999999 up to 100 times; no file is created
// here. A target without a folder gives a name in the working directory.
AtomicFile::AtomicFile(std::string target) : target_(std::move(target)) {
    const fs::path t(target_);
    std::random_device rd;
    const std::string stem = t.stem().string();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = t.parent_path() / (temp_prefix(stem) + std::to_string(::getpid()) + "-" +
                                                      std::to_string(rd() % 1000000) + t.extension().string());
        std::error_code ec;
        if (!fs::exists(candidate, ec)) {
            temp_ = candidate.string();
            return;
        }
    }
    throw std::runtime_error("Impossibile creare un file temporaneo accanto a " + target_);
}

// Also runs after commit() threw, so a failed commit leaves no temporary file behind; removal
// errors, such as a file never written, are ignored.
AtomicFile::~AtomicFile() {
    if (!committed_) {
        std::error_code ec;
        fs::remove(temp_, ec);
    }
}

// fsync on a read-only descriptor still flushes the file's data. committed_ is set only after the
// rename succeeds, so a failed rename leaves the temporary file for the destructor to delete.
void AtomicFile::commit() {
    const int fd = ::open(temp_.c_str(), O_RDONLY);
    if (fd < 0) throw std::runtime_error("File temporaneo non scritto: " + temp_);
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced) throw std::runtime_error("Impossibile salvare " + target_ + ": errore di scrittura sul disco");
    std::error_code ec;
    fs::rename(temp_, target_, ec);
    if (ec) throw std::runtime_error("Impossibile salvare " + target_ + ": " + ec.message());
    committed_ = true;
    remove_orphans(fs::path(target_));
}

// A short write or a failing fclose throws before commit(), and the destructor of f then deletes
// the temporary file.
void write_file_atomically(const std::string& target, std::string_view bytes) {
    AtomicFile f(target);
    std::FILE* out = std::fopen(f.temp_path().c_str(), "wb");
    if (!out) throw std::runtime_error("Impossibile scrivere " + target);
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (std::fclose(out) != 0 || !ok) throw std::runtime_error("Impossibile scrivere " + target);
    f.commit();
}

}  // namespace corvane
