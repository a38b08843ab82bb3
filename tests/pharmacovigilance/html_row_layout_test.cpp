#include "pharmacovigilance/html_row_layout.h"

#include <gtest/gtest.h>

using namespace corvane;

// A column is at least as wide as its longest word, heading included, so no word is cut; the
// width left over goes by the longest text. Long words and texts count up to their caps.
TEST(HtmlRowLayout, ColumnSharesFromTheTexts) {
    const std::vector<std::string> headings{"codice rnf", "età", "farmaco", "reazione avversa"};
    const std::vector<std::vector<std::string>> rows{
        {"1012345", "67", "🔵 (S) AMOXICILLINA; (C) PARACETAMOLO", "Neutropenia\nfebbrile"},
        {"1012399", "", std::string(60, 'x'), "Cefalea"},
    };
    const auto shares = text_shares(headings, rows, 24, 40);
    ASSERT_EQ(shares.size(), 4u);
    struct Case {
        double min_chars, grow;
    } expected[] = {{7, 10}, {3, 3}, {24, 40}, {11, 20}};
    for (std::size_t k = 0; k < shares.size(); ++k) {
        EXPECT_EQ(shares[k].min_chars, expected[k].min_chars) << headings[k];
        EXPECT_EQ(shares[k].grow, expected[k].grow) << headings[k];
    }
}

TEST(HtmlRowLayout, EveryColumnGetsItsRuleAndRowsAreLaidOutInView) {
    const std::string css = row_by_row_css({{7, 10}, {3, 3}});
    EXPECT_NE(css.find("content-visibility: auto"), std::string::npos);
    EXPECT_NE(css.find("th:nth-child(1), td:nth-child(1) { flex: 10 1 8.05ch; }"), std::string::npos) << css;
    EXPECT_NE(css.find("th:nth-child(2), td:nth-child(2) { flex: 3 1 3.45ch; }"), std::string::npos) << css;
    EXPECT_EQ(css.find("nth-child(3)"), std::string::npos);
}
