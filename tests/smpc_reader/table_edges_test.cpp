#include <gtest/gtest.h>

#include "smpc_reader/table_edges.h"

using namespace corvane::smpc;

TEST(TableEdges, SnapMovesChainsOfNearbyParallelsToTheirMean) {
    std::vector<Edge> edges = {
        {true, 100, 0, 50}, {true, 103, 60, 90}, {true, 106, 0, 10},  // one chain: mean 103
        {true, 111, 0, 50},                                           // 5 apart: alone
        {false, 100, 0, 50},                                          // vertical: snapped apart from the horizontals
    };
    auto out = snap_edges(edges, 4);
    EXPECT_DOUBLE_EQ(out[0].pos, 103);
    EXPECT_DOUBLE_EQ(out[1].pos, 103);
    EXPECT_DOUBLE_EQ(out[2].pos, 103);
    EXPECT_DOUBLE_EQ(out[3].pos, 111);
    EXPECT_DOUBLE_EQ(out[4].pos, 100);
}

TEST(TableEdges, JoinCollinearPiecesAcrossSmallGaps) {
    std::vector<Edge> edges = {
        {true, 50, 40, 60}, {true, 50, 0, 36}, {true, 50, 64, 100},  // gaps of 4: one line 0..100
        {true, 50, 105, 120},                                        // gap of 5: stays apart
        {true, 51, 0, 100},                                          // other position
        {false, 50, 0, 100},                                         // other orientation
    };
    auto out = join_edges(edges, 4);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_TRUE(out[0].horizontal);
    EXPECT_DOUBLE_EQ(out[0].start, 0);
    EXPECT_DOUBLE_EQ(out[0].end, 100);
    EXPECT_DOUBLE_EQ(out[1].start, 105);
    EXPECT_DOUBLE_EQ(out[2].pos, 51);
    EXPECT_FALSE(out[3].horizontal);
}

TEST(TableEdges, MergeSnapsThenJoinsThenDropsShortEdges) {
    // Two halves of a line drawn 1 point apart in height and 2 points apart in length.
    std::vector<Edge> edges = {{true, 100, 0, 50}, {true, 101, 52, 100}, {false, 10, 0, 2.5}};
    auto out = merge_edges(edges, 4, 4, 3);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_DOUBLE_EQ(out[0].pos, 100.5);
    EXPECT_DOUBLE_EQ(out[0].length(), 100);
}
