/*
 * Checks the text form of single cells and the helpers that parse numbers, change letter case and
 * format fixed decimals.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "data/table.h"
#include "data/value_text.h"

using namespace corvane;

TEST(TextForm, NumbersDatesTextsAndEmpty) {
    Table t;
    struct Case {
        Cell cell;
        const char* text;
    } cases[] = {
        {Cell::number(1001.0), "1001"},
        {Cell::number(-3.0), "-3"},
        {Cell::number(0.375), "0.375"},
        {Cell::number(0.1 + 0.2), "0.30000000000000004"},
        {Cell::number(2.5), "2.5"},
        {Cell::number(1e20), "1e+20"},
        {Cell::number(std::nan("")), "nan"},
        {Cell::datetime(0), "1970-01-01 00:00:00"},
        {Cell::boolean(true), "True"},
        {t.make_text(" n/a "), " n/a "},
        {Cell(), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(text_form(c.cell), c.text);
}

TEST(NumberParsing, DecimalTextsOnly) {
    struct Case {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"12", 12}, {" 0012 ", 12}, {"12.7", 12.7}, {"-1.5e3", -1500}, {"+4", 4}, {"1e3", 1000},
        {"12,5", std::nullopt}, {"A12", std::nullopt}, {"", std::nullopt}, {"nan", std::nullopt},
        {"0x10", std::nullopt}, {"--1", std::nullopt}, {"1 2", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_number(c.text), c.value) << c.text;
    EXPECT_EQ(parse_integer(" 28 "), 28);
    // parse_integer refuses text with a fractional part.
    EXPECT_EQ(parse_integer("2.5"), std::nullopt);
    EXPECT_EQ(parse_integer("-3"), -3);
    EXPECT_EQ(parse_integer(""), std::nullopt);
}

TEST(CaseConversion, AnyScript) {
    EXPECT_EQ(to_upper(" età "), " ETÀ ");
    EXPECT_EQ(to_lower("QUALITÀ"), "qualità");
    EXPECT_EQ(fixed(33.333333, 1), "33.3");
    EXPECT_EQ(fixed(1.075, 2), "1.07");  // the binary value of 1.075 lies below it
}
