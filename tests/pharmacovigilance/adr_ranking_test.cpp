/*
 * Tests build_adr_result, which ranks a reaction summary by its 'Grand total' column and keeps the
 * top fifteen rows. After them come OMISSIS marker rows, any tail rows pulled in by search terms
 * or the global filter, and a final total row, each with a recorded category. Three colour terms
 * tag the rows they match by term index, and the first matching term wins. The global filter
 * narrows the shown rows by their displayed text. The tests also cover exclusions, how counts are
 * displayed, the loose total-row match, the missing-column error and removable_adr, using helpers
 * that render a result as tagged strings and build synthetic summaries.
 */
#include <gtest/gtest.h>

#include "pharmacovigilance/adr_file.h"
#include "pharmacovigilance/adr_ranking.h"
#include "pv_test_files.h"
#include "support/make_table.h"

using namespace corvane;
using corvane::test::make_table;
using corvane::test::V;

namespace {

// The displayed ADR texts of a result, with the category tag when it is not the default.
std::vector<std::string> shown(const AdrResult& r, std::size_t adr_col = 0) {
    // Only non-default categories add a tag, so untouched rows compare as their bare text.
    std::vector<std::string> out;
    for (std::size_t i = 0; i < r.rows.row_count(); ++i) {
        std::string s = adr_display_text(r.rows.at(i, adr_col));
        if (r.category(i) != AdrCategory::Default) s += " [" + std::string(category_tag(r.category(i))) + "]";
        out.push_back(s);
    }
    return out;
}

// A summary with `n` reaction terms "Term01".."Termnn" counting n, n-1, ... 1, and a total row.
Table summary(int n, bool with_total = true) {
    std::vector<std::vector<V>> rows;
    for (int i = 1; i <= n; ++i) {
        char name[16];
        // Zero padding means "term1" matches Term10 to Term18 but not Term01.
        std::snprintf(name, sizeof name, "Term%02d", i);
        // Counts fall from n to 1, so rank order equals file order.
        rows.push_back({name, n + 1 - i});
    }
    // With n=18 the total row counts 18*19/2 = 171.
    if (with_total) rows.push_back({"Grand total", n * (n + 1) / 2});
    return make_table({"ADR (PT)", "Grand total"}, rows);
}

AdrSearch terms(std::string t1, std::string t2 = "", std::string t3 = "", std::string global = "") {
    AdrSearch s;
    // An empty string leaves that colour slot inactive.
    s.terms = {std::move(t1), std::move(t2), std::move(t3)};
    s.global = std::move(global);
    return s;
}

}  // namespace

TEST(AdrRanking, SummaryFileShowsTopFifteenTwoMarkersAndTheTotal) {
    const AdrResult r = build_adr_result(read_adr_file(pvtest::kAdrCsv), {});
    // Columns keep their file order and names, including the unnamed trailing ones.
    EXPECT_EQ(r.columns(), (std::vector<std::string>{"ADR (PT)", "Serious", "Non Serious", "Grand total", "Unnamed: 4",
                                                     "Unnamed: 5"}));
    const auto rows = shown(r);
    ASSERT_EQ(rows.size(), 18u);
    EXPECT_EQ(rows[0], "Nausea");
    // Equal counts keep their file order.
    EXPECT_EQ(rows[9], "Dispnea");
    EXPECT_EQ(rows[10], "Reazione correlata all'infusione");
    EXPECT_EQ(rows[14], "Artralgia");
    // The top fifteen sit at indices 0 to 14, followed by the two markers with no tail rows
    // between them because no term is active.
    EXPECT_EQ(rows[15], "OMISSIS [highlight_omissis]");
    EXPECT_EQ(rows[16], "OMISSIS [highlight_omissis]");
    EXPECT_EQ(rows[17], "Grand total [highlight_total]");
    EXPECT_EQ(r.omissis, (std::vector<std::size_t>{15, 16}));
    EXPECT_EQ(r.total, 17u);
    // A marker's count cell shows "ND".
    EXPECT_EQ(adr_display_text(r.rows.at(15, 3)), "ND");
    EXPECT_EQ(adr_display_text(r.rows.at(17, 3)), "548");
}

TEST(AdrRanking, TermsColourTopRowsAndPullInTailRows) {
    const Table t = read_adr_file(pvtest::kAdrCsv);
    // "orti" (term 1) matches a tail row; "shock" (term 2) another; "nausea" (term 3) a top row.
    const auto rows = shown(build_adr_result(t, terms("orti", "shock", "nausea")));
    ASSERT_EQ(rows.size(), 20u);
    // Tags are zero-based: term 3 gives highlight_top_2, and term 1 on a tail row gives
    // highlight_other_0. Tail rows matched by terms sit between the two markers.
    EXPECT_EQ(rows[0], "Nausea [highlight_top_2]");
    EXPECT_EQ(rows[15], "OMISSIS [highlight_omissis]");
    EXPECT_EQ(rows[16], "Orticaria, generalizzata [highlight_other_0]");
    EXPECT_EQ(rows[17], "Shock anafilattico [highlight_other_1]");
    EXPECT_EQ(rows[18], "OMISSIS [highlight_omissis]");
    EXPECT_EQ(rows[19], "Grand total [highlight_total]");
}

TEST(AdrRanking, FilterAndTermCases) {
    struct Case {
        const char* name;
        AdrSearch search;
        std::vector<std::string> expected;  // empty: as without any filter
    };
    const std::string M = "OMISSIS [highlight_omissis]", T = "Grand total [highlight_total]";
    // Worked example for "with a term the global filter only narrows". The global "7" keeps Term02
    // (count 17), Term07 (count 12) and Term12 (count 7, also matched by "term1"). From the tail
    // it keeps only Term17, which matches both terms, so term 1 wins. Term16 matches "term1" but
    // holds no "7", so it stays out.
    const std::vector<Case> cases = {
        {"no filter: 15 rows, markers, total",
         {},
         {"Term01", "Term02", "Term03", "Term04", "Term05", "Term06", "Term07", "Term08", "Term09", "Term10", "Term11",
          "Term12", "Term13", "Term14", "Term15", M, M, T}},
        {"a row matching terms 2 and 3 takes term 2",
         terms("zzzz", "term01", "erm01"),
         {"Term01 [highlight_top_1]", "Term02", "Term03", "Term04", "Term05", "Term06", "Term07", "Term08", "Term09",
          "Term10", "Term11", "Term12", "Term13", "Term14", "Term15", M, M, T}},
        {"term 1 wins over term 3",
         terms("term17", "", "term1"),
         {"Term01", "Term02", "Term03", "Term04", "Term05", "Term06", "Term07", "Term08", "Term09",
          "Term10 [highlight_top_2]", "Term11 [highlight_top_2]", "Term12 [highlight_top_2]", "Term13 [highlight_top_2]",
          "Term14 [highlight_top_2]", "Term15 [highlight_top_2]", M, "Term16 [highlight_other_2]",
          "Term17 [highlight_other_0]", "Term18 [highlight_other_2]", M, T}},
        {"a term of three characters does nothing", terms(" TER "), {}},
        {"the global filter acts from one character, filtering the top and pulling in the tail",
         terms("", "", "", "9"),
         {"Term09", "Term10", M, M, T}},  // Term10 counts 9
        {"the global filter reads counts too",
         terms("", "", "", "18"),
         {"Term01", M, "Term18", M, T}},
        {"with a term the global filter only narrows",
         terms("term1", "", "term17", "7"),
         {"Term02", "Term07", "Term12 [highlight_top_0]", M, "Term17 [highlight_other_0]", M, T}},
        {"terms and global are trimmed and compared in lower case",
         terms("  Term18 ", "", "", "  TERM1"),
         {"Term10", "Term11", "Term12", "Term13", "Term14", "Term15", M, "Term18 [highlight_other_0]", M, T}},
    };
    // summary(18) gives fifteen top rows, with Term16 to Term18 (counts 3, 2, 1) in the tail. In
    // the "9" case, Term09 counts 10 and Term10 counts 9, and no tail row holds a 9, so the
    // markers stay adjacent.
    const Table t = summary(18);
    // Cases with an empty expected list compare against this unfiltered result.
    const auto plain = shown(build_adr_result(t, {}));
    // In the trimming case the global "term1" would also fit Term16 and Term17. With a term
    // active, though, only Term18, which that term matches, is pulled in.
    for (const auto& c : cases) {
        const auto got = shown(build_adr_result(t, c.search));
        EXPECT_EQ(got, c.expected.empty() ? plain : c.expected) << c.name;
    }
}

TEST(AdrRanking, GlobalFilterSearchesEveryColumnAsShown) {
    // Counts are compared in their shown form: the ranking column after conversion to numbers.
    const Table t = make_table({"ADR (PT)", "Serious", "Grand total"},
                               {{"Nausea", 3.0, 10}, {"Cefalea", nullptr, "7"}, {"Tosse", "x", "n/a"}});
    auto rows = [&](const char* g) { return shown(build_adr_result(t, terms("", "", "", g))); };
    EXPECT_EQ(rows("cefa"), (std::vector<std::string>{"Cefalea"}));
    // The non-ranking 3.0 is searched in its shown form "3".
    EXPECT_EQ(rows("3"), (std::vector<std::string>{"Nausea"}));
    EXPECT_EQ(rows("x"), (std::vector<std::string>{"Tosse"}));
    EXPECT_EQ(rows("0"), (std::vector<std::string>{"Nausea", "Tosse"}));  // "10" and the "n/a" that ranks as 0
    // Once converted, the original "n/a" text can no longer be found.
    EXPECT_EQ(rows("n/a"), (std::vector<std::string>{}));
}

TEST(AdrRanking, TextCountsRankAsZeroAndTruncatedNumbersShow) {
    const Table t = make_table({"ADR (PT)", "Serious", "Grand total"},
                               {{"Tosse", 1.9, "molti"}, {"Nausea", nullptr, "12.7"}, {"Cefalea", 2, 3}});
    const AdrResult r = build_adr_result(t, {});
    // "molti" ranks as 0 and "12.7" as 12, which gives the order 12, 3, 0.
    EXPECT_EQ(shown(r), (std::vector<std::string>{"Nausea", "Cefalea", "Tosse"}));
    // Numbers are truncated, not rounded: 12.7 shows as 12, and 1.9 in a non-ranking column shows
    // as 1.
    EXPECT_EQ(adr_display_text(r.rows.at(0, 2)), "12");
    EXPECT_EQ(adr_display_text(r.rows.at(0, 1)), "");  // an empty count shows blank
    EXPECT_EQ(adr_display_text(r.rows.at(2, 2)), "0");
    EXPECT_EQ(adr_display_text(r.rows.at(2, 1)), "1");
}

TEST(AdrRanking, ExclusionsDropRowsWithoutMovingTailRowsUp) {
    AdrSearch s;
    s.excluded = {"Term02", "Term17"};
    const auto rows = shown(build_adr_result(summary(18), s));
    // Exclusions apply after the top fifteen is cut, so Term16 does not move up to fill Term02's
    // place.
    ASSERT_EQ(rows.size(), 17u);  // 14 top rows, two markers, the total
    EXPECT_EQ(rows[1], "Term03");
    EXPECT_EQ(rows[13], "Term15");
    EXPECT_EQ(rows[14], "OMISSIS [highlight_omissis]");

    // An excluded term stays out of the tail too.
    s.terms = {"term1", "", ""};
    const auto tail = shown(build_adr_result(summary(18), s));
    // Index 14 is the first marker, since only fourteen top rows remain.
    EXPECT_EQ(std::vector<std::string>(tail.begin() + 14, tail.end()),
              (std::vector<std::string>{"OMISSIS [highlight_omissis]", "Term16 [highlight_other_0]",
                                        "Term18 [highlight_other_0]", "OMISSIS [highlight_omissis]",
                                        "Grand total [highlight_total]"}));
}

TEST(AdrRanking, TotalRowIsMatchedLooselyAndTheFirstOneKept) {
    const Table t = make_table({"ADR (PT)", "Grand total"},
                               {{"  GRAND Total ", 99}, {"Nausea", 5}, {"grand total", 1000}, {"Cefalea", 4}});
    const AdrResult r = build_adr_result(t, {});
    // The first total row, matched after trimming and case folding, goes last with its spacing
    // kept. The later "grand total" row, counting 1000, is dropped rather than ranked as a
    // reaction.
    EXPECT_EQ(shown(r), (std::vector<std::string>{"Nausea", "Cefalea", "  GRAND Total  [highlight_total]"}));
    EXPECT_EQ(adr_display_text(r.rows.at(2, 1)), "99");
}

TEST(AdrRanking, WithoutAdrColumn) {
    std::vector<std::vector<V>> rows;
    for (int i = 0; i < 17; ++i) rows.push_back({"Termine " + std::to_string(i), 17 - i});
    const Table t = make_table({"Reazione", "grand TOTAL "}, rows);
    // Markers in the first column, no total row, no colouring; an active term shows no tail row.
    const AdrResult plain = build_adr_result(t, terms("termine"));
    // The ranking column "grand TOTAL " is found despite its case and trailing blank. The 17 rows
    // are the fifteen top rows and two markers; counts from 17 down to 1 keep file order.
    EXPECT_EQ(plain.rows.row_count(), 17u);
    EXPECT_EQ(adr_display_text(plain.rows.at(15, 0)), "OMISSIS");
    EXPECT_EQ(adr_display_text(plain.rows.at(15, 1)), "ND");
    EXPECT_TRUE(plain.row_highlights.empty());
    EXPECT_FALSE(plain.total);
    // The global filter still pulls in tail rows.
    const AdrResult global = build_adr_result(t, terms("", "", "", "termine 16"));
    // No top row contains "termine 16", so only the tail row sits between the markers, and it
    // carries no tag.
    EXPECT_EQ(shown(global), (std::vector<std::string>{"OMISSIS [highlight_omissis]", "Termine 16",
                                                       "OMISSIS [highlight_omissis]"}));
}

TEST(AdrRanking, MissingGrandTotalColumnIsReported) {
    const Table t = make_table({"ADR (PT)", "Totale"}, {{"Nausea", 1}});
    try {
        // Reaching FAIL would mean no exception was thrown, because "Totale" is not accepted as
        // the ranking column.
        build_adr_result(t, {});
        FAIL() << "no error";
    } catch (const AdrMissingRankColumn& e) {
        EXPECT_STREQ(e.what(), "Colonna 'Grand total' non trovata nel file.");
    }
}

TEST(AdrRanking, RemovableTermsSkipMarkersTotalAndEmptyTexts) {
    const Table t = make_table({"Codice", "ADR (PT)", "Grand total"},
                               {{1, "Nausea", 9}, {2, nullptr, 8}, {3, "Grand total", 17}});
    const AdrResult r = build_adr_result(t, {});
    ASSERT_EQ(r.rows.row_count(), 3u);
    EXPECT_EQ(removable_adr(r, 0), "Nausea");
    // A null reaction text gives nothing. Index 2 is the total row, and index 3 lies past the end.
    EXPECT_EQ(removable_adr(r, 1), std::nullopt);
    EXPECT_EQ(removable_adr(r, 2), std::nullopt);
    EXPECT_EQ(removable_adr(r, 3), std::nullopt);
    // In summary(16) the markers are at 15 and 16, and Term16 is not shown.
    const AdrResult markers = build_adr_result(summary(16), {});
    EXPECT_EQ(removable_adr(markers, 15), std::nullopt);
    // The first column whose name holds "adr" is the one read, whatever the ranking uses.
    const Table other = make_table({"Classe ADR", "Termine", "Grand total"}, {{"Cute", "Prurito", 3}});
    EXPECT_EQ(removable_adr(build_adr_result(other, {}), 0), "Cute");
}

TEST(AdrRanking, CategoryPrecedence) {
    AdrResult r;
    // A bare result with three rows and hand-set categories.
    r.rows.resize_rows(3);
    r.row_highlights[0] = AdrCategory::Top1;
    r.omissis = {0, 1};
    r.total = 1;
    // Row 0 is both highlighted and listed in omissis, and the highlight wins. The order is
    // highlight, then omissis, then total, then default.
    EXPECT_EQ(r.category(0), AdrCategory::Top1);
    EXPECT_EQ(r.category(1), AdrCategory::Omissis);
    EXPECT_EQ(r.category(2), AdrCategory::Default);
    r.omissis.clear();
    // Row 1 counts as the total only once it is out of omissis.
    EXPECT_EQ(r.category(1), AdrCategory::Total);
}
