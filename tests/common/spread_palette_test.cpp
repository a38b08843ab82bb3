#include "common/spread_palette.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(SpreadPalette, IndexOfItemJOfN) {
    struct Case { long long j, n; int index; };
    const Case cases[] = {
        {0, 1, 0},                          // a single item takes the first colour
        {0, 2, 0}, {1, 2, 19},              // two items: first and last
        {1, 3, 10}, {2, 3, 19},
        {5, 11, 10}, {3, 11, 6},            // 20 * 0.3 lands exactly on 6
        {18, 20, 18}, {19, 20, 19},         // 20 * 19 / 19 = 20, capped at 19
        {1, 21, 1}, {20, 21, 19},
        {1, 5000, 0}, {250, 5000, 1}, {4999, 5000, 19},
        {-3, 5, 0}, {9, 5, 19},             // out of range: clamped
    };
    for (const Case& c : cases) EXPECT_EQ(spread_index(c.j, c.n), c.index) << c.j << " of " << c.n;
}

TEST(SpreadPalette, ColoursAsHex) {
    EXPECT_EQ(spread_hex(0, 1), "#1f77b4");
    EXPECT_EQ(spread_hex(1, 2), "#9edae5");
    EXPECT_EQ(spread_hex(1, 3), "#8c564b");
    EXPECT_EQ(rgb_hex(0x00ff00), "#00ff00");
}

}  // namespace
}  // namespace corvane
