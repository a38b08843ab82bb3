#include "data/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>

namespace corvane {

namespace fs = std::filesystem;

AtomicFile::AtomicFile(std::string target) : target_(std::move(target)) {
    const fs::path t(target_);
    std::random_device rd;
    const std::string stem = t.stem().string();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate =
            t.parent_path() / ("." + stem + ".tmp" + std::to_string(rd() % 1000000) + t.extension().string());
        std::error_code ec;
        if (!fs::exists(candidate, ec)) {
            temp_ = candidate.string();
            return;
        }
    }
    throw std::runtime_error("Impossibile creare un file temporaneo accanto a " + target_);
}

AtomicFile::~AtomicFile() {
    if (!committed_) {
        std::error_code ec;
        fs::remove(temp_, ec);
    }
}

void AtomicFile::commit() {
    const int fd = ::open(temp_.c_str(), O_RDONLY);
    if (fd < 0) throw std::runtime_error("File temporaneo non scritto: " + temp_);
    ::fsync(fd);
    ::close(fd);
    std::error_code ec;
    fs::rename(temp_, target_, ec);
    if (ec) throw std::runtime_error("Impossibile salvare " + target_ + ": " + ec.message());
    committed_ = true;
}

void write_file_atomically(const std::string& target, std::string_view bytes) {
    AtomicFile f(target);
    std::FILE* out = std::fopen(f.temp_path().c_str(), "wb");
    if (!out) throw std::runtime_error("Impossibile scrivere " + target);
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (std::fclose(out) != 0 || !ok) throw std::runtime_error("Impossibile scrivere " + target);
    f.commit();
}

}  // namespace corvane
