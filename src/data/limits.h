#pragma once
// Bounds that keep a damaged or hostile file from taking unbounded memory or time.
#include <cstddef>
#include <cstdint>

namespace corvane::limits {

// Largest inflated size of one part of a workbook.
constexpr std::uint64_t kMaxPartBytes = 4ULL << 30;
// Inflated/compressed ratio above which a large part is taken for a zip bomb.
constexpr std::uint64_t kMaxRatio = 500;
constexpr std::uint64_t kRatioCheckFrom = 16ULL << 20;
// Shared-string table: entries and total characters.
constexpr std::uint64_t kMaxSharedStrings = 20'000'000;
constexpr std::uint64_t kMaxSharedStringBytes = 1ULL << 30;
// Rows and columns of a sheet (Excel's own limits).
constexpr std::uint64_t kMaxRows = 1'048'576;
constexpr std::uint64_t kMaxColumns = 16'384;
// A table holds every cell of its grid (rows × columns). A grid up to this many cells is
// always laid out; a larger one only while it has at most kMaxGridPerFilledCell grid cells
// for each cell that holds a value. A stray value far from the data (a last row of
// 1,048,576 in column XFD) would otherwise cost terabytes of blanks.
constexpr std::uint64_t kMinGridCells = 1ULL << 22;
constexpr std::uint64_t kMaxGridPerFilledCell = 64;
// Elements open at once in an XML part: real parts nest a few levels deep.
constexpr std::size_t kMaxXmlDepth = 1024;

}  // namespace corvane::limits
