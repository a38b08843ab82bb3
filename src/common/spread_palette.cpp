/*
 * Maps item j of n onto the 20-colour palette, as an index, a colour or "#rrggbb" text.
 */
#include "common/spread_palette.h"

#include <algorithm>
#include <cstdio>

namespace corvane {

int spread_index(long long j, long long n) {
    if (n <= 1) return 0;
    j = std::clamp(j, 0LL, n - 1);
    // Whole-number arithmetic gives the exact floor of 20 * j / (n - 1).
    const long long idx = (20 * j) / (n - 1);
    // The last item reaches 20, so the cap keeps it at 19: n = 3 gives indexes 0, 10 and 19.
    return static_cast<int>(std::min(idx, 19LL));
}

std::uint32_t spread_rgb(long long j, long long n) { return SPREAD_PALETTE[spread_index(j, n)]; }

std::string rgb_hex(std::uint32_t rgb) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%06x", static_cast<unsigned>(rgb & 0xffffffu));
    return buf;
}

std::string spread_hex(long long j, long long n) { return rgb_hex(spread_rgb(j, n)); }

}  // namespace corvane
