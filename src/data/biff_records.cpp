/*
 * Parses little-endian BIFF fields. RecordReader pulls records from a ByteSource through a fixed
 * buffer and hands out spans into it, which the next fill may move. ContinuedReader copies a
 * record body and the bodies of its CONTINUE records into segments it owns and reads fields across
 * segment boundaries. unicode_string also consumes the width byte at each continuation. Every
 * truncation raises ReadError through damaged().
 */
#include "data/biff_records.h"

#include <algorithm>
#include <cstring>

#include "data/read_error.h"
#include "data/text_encoding.h"

namespace corvane::biff {

namespace {

// fill(4 + len) must fit in the buffer, and the largest record needs 4 + 65535 bytes.
constexpr std::size_t kBufferBytes = 256 * 1024;  // more than the longest record (4 + 65535)

[[noreturn]] void damaged(const std::string& what) {
    throw ReadError("Cartella di lavoro Excel (xls) danneggiata: " + what);
}

}  // namespace

// Builds the 64-bit pattern from p[7] down to p[0], so p[0] is the least significant byte whatever
// the host order; memcpy then reinterprets the bits as a double.
double f64(const std::uint8_t* p) {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// With bit 1 set, the upper 30 bits are a signed integer, and the arithmetic shift keeps the sign.
// Otherwise, those bits with the two flag bits cleared become the high half of a double whose low
// half is zero. Bit 0 then divides by 100. For example, rk 0x0000000B has bits 1 and 0 set: 11 >>
// 2 = 2, so the result is 0.02.
double rk_to_double(std::uint32_t rk) {
    double d;
    if (rk & 0x2) {
        d = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&d, &bits, sizeof d);
    }
    return (rk & 0x1) ? d / 100.0 : d;
}

// Starting from the source's current position keeps Record::offset a stream offset even when
// reading did not begin at zero.
RecordReader::RecordReader(ByteSource& source) : source_(source), buf_(kBufferBytes) {
    buf_offset_ = source_.tell();
}

// Moves the unread bytes to the front and shifts buf_offset_ by the bytes dropped, which
// invalidates every span handed out before. For example, pos_ 200000 and end_ 210000 with n 60004
// move 10000 bytes down, then read until at least 60004 are held.
bool RecordReader::fill(std::size_t n) {
    if (end_ - pos_ >= n) return true;
    std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
    buf_offset_ += pos_;
    end_ -= pos_;
    pos_ = 0;
    while (end_ < n) {
        const std::size_t got = source_.read(buf_.data() + end_, buf_.size() - end_);
        if (got == 0) return false;
        end_ += got;
    }
    return true;
}

// A stream with no bytes left ends cleanly; one to three stray bytes cannot hold a header and
// count as damage.
bool RecordReader::peek_type(std::uint16_t& type) {
    if (end_ == pos_ && !fill(1)) return false;
    if (!fill(4)) damaged("record troncato alla fine del flusso");
    type = biff::u16(buf_.data() + pos_);
    return true;
}

// The length comes from header bytes 2..3. The offset is taken before pos_ advances, so it points
// at the header, not the body.
bool RecordReader::next(Record& out) {
    std::uint16_t type = 0;
    if (!peek_type(type)) return false;
    const std::size_t len = biff::u16(buf_.data() + pos_ + 2);
    if (!fill(4 + len)) damaged("un record va oltre la fine del flusso");
    out.type = type;
    out.offset = buf_offset_ + pos_;
    out.data = std::span<const std::uint8_t>(buf_.data() + pos_ + 4, len);
    pos_ += 4 + len;
    return true;
}

// Seeking exactly to the end is allowed, and next() then returns false. The buffer is emptied
// because its bytes belonged to the old position.
void RecordReader::seek(std::uint64_t offset) {
    if (offset > source_.size()) damaged("posizione oltre la fine del flusso");
    source_.seek(offset);
    buf_offset_ = offset;
    pos_ = end_ = 0;
}

// Copies the bytes because the spans from RecordReader do not survive its next call.
void ContinuedReader::add_segment(std::span<const std::uint8_t> bytes) {
    segments_.emplace_back(bytes.begin(), bytes.end());
    total_ += bytes.size();
}

// Skips empty segments as well as used-up ones.
void ContinuedReader::next_segment_if_done() {
    while (seg_ < segments_.size() && pos_ == segments_[seg_].size()) {
        ++seg_;
        pos_ = 0;
    }
}

bool ContinuedReader::at_end() const {
    for (std::size_t s = seg_; s < segments_.size(); ++s)
        if ((s == seg_ ? pos_ : 0) < segments_[s].size()) return false;
    return true;
}

std::uint8_t ContinuedReader::u8() {
    next_segment_if_done();
    if (seg_ >= segments_.size()) damaged("record più corto del suo contenuto");
    return segments_[seg_][pos_++];
}

// The low byte is read in its own statement because the order in which the operands of | are
// evaluated is unspecified, and both reads advance the position.
std::uint16_t ContinuedReader::u16() {
    const std::uint16_t lo = u8();
    return static_cast<std::uint16_t>(lo | (u8() << 8));
}

std::uint32_t ContinuedReader::u32() {
    const std::uint32_t lo = u16();
    return lo | (static_cast<std::uint32_t>(u16()) << 16);
}

void ContinuedReader::skip(std::uint64_t n) {
    while (n > 0) {
        next_segment_if_done();
        if (seg_ >= segments_.size()) damaged("record più corto del suo contenuto");
        const std::uint64_t k = std::min<std::uint64_t>(n, segments_[seg_].size() - pos_);
        pos_ += static_cast<std::size_t>(k);
        n -= k;
    }
}

// The flags are read in stream order: bit 0 gives the width, bit 3 a 16-bit run count, and bit 2 a
// 32-bit phonetic size. Whenever a segment runs out while characters remain, including right after
// the header, the next segment's first byte resets the width. If only one byte is left for a
// 16-bit character, take is 0 and the string counts as damaged. The run and phonetic bytes are
// skipped after the characters: 4 bytes per run plus the phonetic size.
std::string ContinuedReader::unicode_string() {
    const std::size_t count = u16();
    const std::uint8_t flags = u8();
    bool wide = flags & 0x01;
    const std::uint32_t runs = (flags & 0x08) ? u16() : 0;
    const std::uint32_t phonetic = (flags & 0x04) ? u32() : 0;
    units_.clear();
    std::size_t left = count;
    bool ascii = true;
    while (left > 0) {
        if (seg_ < segments_.size() && pos_ == segments_[seg_].size()) {
            // The characters go on in the next record, after a byte that gives their width.
            ++seg_;
            pos_ = 0;
            if (seg_ >= segments_.size() || segments_[seg_].empty()) damaged("testo interrotto");
            wide = segments_[seg_][pos_++] & 0x01;
            continue;
        }
        if (seg_ >= segments_.size()) damaged("testo interrotto");
        const auto& seg = segments_[seg_];
        const std::size_t width = wide ? 2 : 1;
        const std::size_t take = std::min(left, (seg.size() - pos_) / width);
        if (take == 0) damaged("carattere spezzato tra due record");
        const std::uint8_t* p = seg.data() + pos_;
        if (wide) {
            for (std::size_t i = 0; i < take; ++i) {
                const char16_t u = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
                ascii = ascii && u < 0x80;
                units_.push_back(u);
            }
        } else {
            for (std::size_t i = 0; i < take; ++i) {
                ascii = ascii && p[i] < 0x80;
                units_.push_back(p[i]);
            }
        }
        pos_ += take * width;
        left -= take;
    }
    skip(static_cast<std::uint64_t>(runs) * 4 + phonetic);
    std::string out;
    // The all-ASCII path copies the units straight to bytes, which is valid UTF-8 without
    // conversion.
    if (ascii) {
        out.resize(units_.size());
        for (std::size_t i = 0; i < units_.size(); ++i) out[i] = static_cast<char>(units_[i]);
    } else {
        out.reserve(units_.size() * 2);
        append_utf16_as_utf8(out, units_);
    }
    return out;
}

// The layout is a count byte, a flags byte, then the characters from offset 2. For example, count
// 5 with 16-bit characters needs 2 + 10 = 12 bytes.
std::string short_unicode_string(std::span<const std::uint8_t> data) {
    if (data.size() < 2) damaged("nome di foglio troncato");
    const std::size_t count = data[0];
    const bool wide = data[1] & 0x01;
    if (data.size() < 2 + count * (wide ? 2 : 1)) damaged("nome di foglio troncato");
    std::u16string units(count, u'\0');
    for (std::size_t i = 0; i < count; ++i)
        units[i] = wide ? static_cast<char16_t>(biff::u16(data.data() + 2 + 2 * i)) : data[2 + i];
    std::string out;
    append_utf16_as_utf8(out, units);
    return out;
}

}  // namespace corvane::biff
