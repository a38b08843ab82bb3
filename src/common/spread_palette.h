#pragma once
// The spread palette: 20 fixed colours over which any number of items is spread, so that two
// items take the first and the last colour. Segment colours of the enrollment curve and drug
// colours of the timeline come from here.
#include <array>
#include <cstdint>
#include <string>

namespace corvane {

// 0xRRGGBB, index 0 to 19.
inline constexpr std::array<std::uint32_t, 20> SPREAD_PALETTE = {
    0x1f77b4, 0xaec7e8, 0xff7f0e, 0xffbb78, 0x2ca02c, 0x98df8a, 0xd62728,
    0xff9896, 0x9467bd, 0xc5b0d5, 0x8c564b, 0xc49c94, 0xe377c2, 0xf7b6d2,
    0x7f7f7f, 0xc7c7c7, 0xbcbd22, 0xdbdb8d, 0x17becf, 0x9edae5,
};

// Palette index of item j (from 0) of n: floor(20 * j / (n - 1)) capped at 19, and 0 when
// n is 1. A j outside 0..n-1 is clamped into it.
int spread_index(long long j, long long n);
std::uint32_t spread_rgb(long long j, long long n);
// "#rrggbb", lower case.
std::string spread_hex(long long j, long long n);
std::string rgb_hex(std::uint32_t rgb);

}  // namespace corvane
