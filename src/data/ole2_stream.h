#pragma once
// Streams of an OLE2 compound document (the container of .xls workbooks), read through libgsf.
// A damaged container (broken or looping sector chains, a stream longer than its chain) gives
// a ReadError, never a crash.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/byte_source.h"

namespace corvane {

class Ole2Stream;

class Ole2Document {
public:
    // `what` names the kind of file in messages ("una cartella di lavoro Excel (xls)").
    Ole2Document(const std::string& path, const std::string& what);
    ~Ole2Document();
    Ole2Document(const Ole2Document&) = delete;
    Ole2Document& operator=(const Ole2Document&) = delete;

    // Names of the top-level streams and storages, in directory order.
    std::vector<std::string> names() const;
    // The top-level stream of that name, compared without case; null when absent.
    std::unique_ptr<Ole2Stream> open(const std::string& name) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class Ole2Stream : public ByteSource {
public:
    ~Ole2Stream() override;
    std::uint64_t size() const override { return size_; }
    std::uint64_t tell() const override { return pos_; }
    void seek(std::uint64_t offset) override;
    std::size_t read(std::uint8_t* out, std::size_t n) override;

private:
    friend class Ole2Document;
    Ole2Stream(void* input, std::uint64_t size, std::string what);
    void* input_;  // GsfInput*
    std::uint64_t size_;
    std::uint64_t pos_ = 0;
    std::string what_;
};

}  // namespace corvane
