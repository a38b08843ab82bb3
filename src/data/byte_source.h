#pragma once
// A seekable run of bytes that a record reader pulls from: a stream of a container file, or
// bytes in memory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace corvane {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    virtual std::uint64_t tell() const = 0;
    // Offsets past the end are clamped to the end.
    virtual void seek(std::uint64_t offset) = 0;
    // Copies up to n bytes; fewer only at the end. Throws ReadError when the bytes cannot be had.
    virtual std::size_t read(std::uint8_t* out, std::size_t n) = 0;
};

class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    std::uint64_t size() const override { return bytes_.size(); }
    std::uint64_t tell() const override { return pos_; }
    void seek(std::uint64_t offset) override { pos_ = offset < bytes_.size() ? offset : bytes_.size(); }
    std::size_t read(std::uint8_t* out, std::size_t n) override {
        const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(n, bytes_.size() - pos_));
        if (k) std::memcpy(out, bytes_.data() + pos_, k);
        pos_ += k;
        return k;
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint64_t pos_ = 0;
};

}  // namespace corvane
