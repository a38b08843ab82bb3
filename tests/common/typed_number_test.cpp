// Numbers typed into a prompt, with the Italian comma or a point.
#include <gtest/gtest.h>

#include "common/typed_number.h"

using namespace corvane;

// The point is read as a decimal separator, not a thousands mark, so "1.000" is one; two
// separators, an exponent or an inner space give no value, while outer spaces are ignored.
TEST(TypedNumber, CommaOrPointAsDecimalSeparator) {
    const struct {
        const char* typed;
        std::optional<double> value;
    } cases[] = {
        {"28,5", 28.5}, {"28.5", 28.5},   {" 28 ", 28.0},        {"-3,25", -3.25},     {"+7", 7.0},
        {",5", 0.5},    {"1.000", 1.0},   {"1.000,5", std::nullopt}, {"28,5,1", std::nullopt}, {"", std::nullopt},
        {"abc", std::nullopt}, {"1e3", std::nullopt}, {"28 5", std::nullopt}, {"-", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_typed_number(QString::fromUtf8(c.typed)), c.value) << c.typed;
    EXPECT_FALSE(parse_typed_number(QString::fromUtf8("٣")));  // digits of other scripts are no number here
}

TEST(TypedNumber, WhatMayStillBecomeANumber) {
    // These accept prefixes that more typing may complete, such as a lone minus or a trailing
    // separator, though parse_typed_number refuses "-".
    for (const char* t : {"", "-", "28,", "28.", " 7"}) EXPECT_TRUE(typed_number_in_progress(QString::fromUtf8(t))) << t;
    for (const char* t : {"28,5,", "a", "2-", "1,2.3"}) EXPECT_FALSE(typed_number_in_progress(QString::fromUtf8(t))) << t;
}
