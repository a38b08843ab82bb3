/*
 * Exercises the BIFF helpers on hand-built byte vectors: RK cell numbers, strings whose bytes run
 * on across segments fed to a ContinuedReader, short sheet names, and a RecordReader walking
 * type-and-length records from a MemorySource. Each damaged input tested here must raise ReadError
 * instead of giving a partial result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "data/biff_records.h"
#include "data/read_error.h"

using namespace corvane;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes latin(const char* s) { return Bytes(s, s + std::strlen(s)); }

// Little-endian UTF-16, low byte first, as the 16-bit strings in these records are laid out.
Bytes wide(std::u16string_view s) {
    Bytes out;
    for (char16_t u : s) {
        out.push_back(static_cast<std::uint8_t>(u & 0xFF));
        out.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return out;
}

// Each part becomes one segment, so a string can be made to cross a record boundary at a chosen
// byte.
biff::ContinuedReader segments(std::initializer_list<Bytes> parts) {
    biff::ContinuedReader r;
    for (const auto& p : parts) r.add_segment(p);
    return r;
}

}  // namespace

TEST(BiffRecords, RkNumbers) {
    struct Case {
        std::uint32_t rk;
        double value;
    } cases[] = {
        {0x3FF00000, 1.0},              // the high half of a double
        {0x3FF00001, 0.01},             // the same, divided by 100
        {(100u << 2) | 2, 100.0},       // a 30-bit integer
        {(12345u << 2) | 3, 123.45},    // an integer divided by 100
        {static_cast<std::uint32_t>(-3 << 2) | 2, -3.0},
        {0xC0240000, -10.0},
    };
    // DOUBLE_EQ allows for the rounding that division by 100 brings, as in 0.01 and 123.45.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(biff::rk_to_double(c.rk), c.value) << std::hex << c.rk;
}

TEST(BiffRecords, StringsRunOnThroughContinueRecords) {
    // "Città" then "Perché €uro": the second is split after "Perch", goes on with 16-bit
    // characters ("é €") and then again with 8-bit ones ("uro").
    auto r = segments({
        cat({{5, 0, 0}, latin("Citt"), {0xE0}, {11, 0, 0}, latin("Perch")}),
        cat({{1}, wide(u"é €")}),
        cat({{0}, latin("uro")}),
    });
    EXPECT_EQ(r.unicode_string(), "Città");
    EXPECT_EQ(r.unicode_string(), "Perché €uro");
    EXPECT_TRUE(r.at_end());
}

TEST(BiffRecords, RichRunsAndPhoneticBlocksAreSkippedAcrossRecords) {
    // Flags 0x0D: 16-bit characters, rich runs (2) and a phonetic block (5 bytes); the runs
    // are split between two records without a width byte, then a plain string follows.
    auto r = segments({
        cat({{2, 0, 0x0D, 2, 0, 5, 0, 0, 0}, wide(u"Ωk"), {0, 0, 1, 0, 2}}),
        cat({{0, 1, 0, 1, 2, 3, 4, 5}, {2, 0, 0}, latin("ok")}),
    });
    // Traced: two rich runs of 4 bytes make 8 bytes, 5 of them at the end of the first record and
    // 3 at the start of the next; the 5 phonetic bytes follow, then the plain "ok".
    EXPECT_EQ(r.unicode_string(), "Ωk");
    EXPECT_EQ(r.unicode_string(), "ok");
    EXPECT_TRUE(r.at_end());
}

TEST(BiffRecords, StringHeaderAtTheEndOfARecordGetsItsWidthFromTheNext) {
    // The header {3, 0, 0} fills the first record, so the width byte 1 opening the next one makes
    // the three characters 16-bit.
    auto r = segments({{3, 0, 0}, cat({{1}, wide(u"€€€")})});
    EXPECT_EQ(r.unicode_string(), "€€€");
}

TEST(BiffRecords, DamagedStringsAreErrors) {
    struct Case {
        const char* what;
        std::vector<Bytes> parts;
    } cases[] = {
        {"characters past the last record", {cat({{9, 0, 0}, latin("abc")})}},
        {"a 16-bit character cut in half", {cat({{2, 0, 1}, {0x41, 0, 0x42}}), {1, 0}}},
        {"an empty continuation", {cat({{4, 0, 0}, latin("ab")}), {}}},
        {"header cut short", {{5}}},
        {"rich runs past the end", {cat({{1, 0, 0x08, 9, 0}, latin("a")})}},
    };
    // A fresh reader for each case, so one case leaves no state for the next.
    for (const auto& c : cases) {
        biff::ContinuedReader r;
        for (const auto& p : c.parts) r.add_segment(p);
        EXPECT_THROW(r.unicode_string(), ReadError) << c.what;
    }
}

TEST(BiffRecords, SheetNamesInEightAndSixteenBits) {
    EXPECT_EQ(biff::short_unicode_string(cat({{4, 0}, latin("Dati")})), "Dati");
    EXPECT_EQ(biff::short_unicode_string(cat({{3, 1}, wide(u"Età")})), "Età");
    // The length 9 asks for more characters than the four given.
    EXPECT_THROW(biff::short_unicode_string(cat({{9, 0}, latin("Dati")})), ReadError);
}

TEST(BiffRecords, RecordReaderWalksAndBoundsRecords) {
    // Each record is a 16-bit type and a 16-bit length, both little-endian, then the body: the
    // first header says 2 body bytes, so the second record starts at 4 + 2 = 6.
    const Bytes stream = cat({{0x09, 0x08, 2, 0, 0xAA, 0xBB}, {0x0A, 0, 0, 0}, {0x3C, 0, 3, 0, 1, 2, 3}});
    MemorySource src(stream);
    biff::RecordReader reader(src);
    biff::Record r;
    std::uint16_t type = 0;
    ASSERT_TRUE(reader.peek_type(type));
    EXPECT_EQ(type, biff::kBof);
    ASSERT_TRUE(reader.next(r));
    EXPECT_EQ(r.type, biff::kBof);
    EXPECT_EQ(r.data.size(), 2u);
    EXPECT_EQ(r.data[1], 0xBB);
    ASSERT_TRUE(reader.next(r));
    EXPECT_EQ(r.type, biff::kEof);
    EXPECT_EQ(r.offset, 6u);
    ASSERT_TRUE(reader.next(r));
    EXPECT_EQ(r.data.size(), 3u);
    // A clean end of the stream gives false; only a record cut short throws.
    EXPECT_FALSE(reader.next(r));
    reader.seek(6);
    ASSERT_TRUE(reader.next(r));
    EXPECT_EQ(r.type, biff::kEof);
    EXPECT_THROW(reader.seek(stream.size() + 1), ReadError);

    struct Case {
        const char* what;
        Bytes stream;
    } bad[] = {
        {"length past the end of the stream", {0x09, 0x08, 0xFF, 0xFF, 1, 2, 3}},
        {"header cut short", {0x09, 0x08, 2, 0, 1, 2, 0x0A}},
    };
    for (const auto& c : bad) {
        MemorySource s(c.stream);
        biff::RecordReader rr(s);
        EXPECT_THROW(while (rr.next(r)) {}, ReadError) << c.what;
    }
}
