#pragma once
// BIFF8 records (the cell and workbook records of Excel 97-2003 workbooks, and of Excel 5.0/95's
// BIFF5, which differs mostly in its strings): a bounded record
// reader over a stream, strings that run on through CONTINUE records, and RK numbers.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/byte_source.h"

namespace corvane::biff {

// Record types used by the reader.
enum : std::uint16_t {
    kFormula = 0x0006,
    kEof = 0x000A,
    kDateMode = 0x0022,
    kCodePage = 0x0042,
    kFilePass = 0x002F,
    kContinue = 0x003C,
    kBoundSheet = 0x0085,
    kMulRk = 0x00BD,
    kMulBlank = 0x00BE,
    kRString = 0x00D6,
    kXf = 0x00E0,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kBlank = 0x0201,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kString = 0x0207,
    kArray = 0x0221,
    kTable = 0x0236,
    kRk = 0x027E,
    kShrFmla = 0x04BC,
    kFormat = 0x041E,
    kBof = 0x0809,
};

// BOF versions and substream kinds.
constexpr std::uint16_t kBiff8 = 0x0600;
constexpr std::uint16_t kBiff5 = 0x0500;  // Excel 5.0 and 95
constexpr std::uint16_t kBofGlobals = 0x0005;
constexpr std::uint16_t kBofWorksheet = 0x0010;

inline std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
double f64(const std::uint8_t* p);
// An RK value: a 30-bit integer or the high 30 bits of a double, optionally divided by 100.
double rk_to_double(std::uint32_t rk);

struct Record {
    std::uint16_t type = 0;
    std::uint64_t offset = 0;              // of the record header in the stream
    std::span<const std::uint8_t> data;    // valid until the next call on the reader
};

// Reads records one after the other through a small buffer. A record whose length runs past the
// end of the stream, or a header cut short, gives a ReadError.
class RecordReader {
public:
    explicit RecordReader(ByteSource& source);
    // False at the end of the stream.
    bool next(Record& out);
    // The type of the record that next() would return; false at the end of the stream.
    bool peek_type(std::uint16_t& type);
    void seek(std::uint64_t offset);
    std::uint64_t stream_size() const { return source_.size(); }

private:
    // Makes at least n bytes available from pos_; false when the stream has fewer left.
    bool fill(std::size_t n);

    ByteSource& source_;
    std::vector<std::uint8_t> buf_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::uint64_t buf_offset_ = 0;  // stream offset of buf_[0]
};

// Reads the fields of one record and of the CONTINUE records after it as one run of bytes, and
// the strings in it, whose character arrays may be split between records (each continuation of
// characters starts with a byte telling whether they are 8-bit or 16-bit).
class ContinuedReader {
public:
    void add_segment(std::span<const std::uint8_t> bytes);
    bool at_end() const;
    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    void skip(std::uint64_t n);
    // A string with a 16-bit character count, its flags byte and optional rich-text runs and
    // phonetic block (the form of shared strings, LABEL and STRING records), as UTF-8.
    std::string unicode_string();
    std::uint64_t total_bytes() const { return total_; }

private:
    void need(std::size_t n);  // throws when fewer than n bytes are left in all the segments
    void next_segment_if_done();

    std::vector<std::vector<std::uint8_t>> segments_;
    std::size_t seg_ = 0;
    std::size_t pos_ = 0;
    std::uint64_t total_ = 0;
    std::u16string units_;  // scratch for the characters of one string
};

// A string with an 8-bit character count and a flags byte, inside one record (sheet names), as
// UTF-8. Throws when the record is too short.
std::string short_unicode_string(std::span<const std::uint8_t> data);

}  // namespace corvane::biff
