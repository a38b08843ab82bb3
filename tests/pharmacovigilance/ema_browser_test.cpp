// The EMA list browsers without their windows: the OR filters, the row cap, sorting, the status
// line and the tooltip rule.
#include <gtest/gtest.h>

#include <algorithm>

#include "pharmacovigilance/ema_browser_state.h"
#include "pharmacovigilance/ema_filter.h"
#include "support/make_table.h"

using namespace corvane;
using corvane::test::make_table;

namespace {

using Rows = std::vector<std::size_t>;

Table terms() {
    return make_table({"PT Code", "PT Name", "SOC"}, {
                                                         {19100001, "Hepatic failure", "Hepatobiliary disorders"},
                                                         {19100002, "Acute renal", "failure (acute)"},
                                                         {19100003, "Renal failure", "Renal and urinary disorders"},
                                                         {19100004, "Sjögren's syndrome", "Immune system disorders"},
                                                         {19100005, "DRESS (drug reaction)", nullptr},
                                                         {19100006, "a*b+c.d", "Hepatitis"},
                                                     });
}

Rows run(MatchScope scope, const std::string& f1, const std::string& f2) {
    const Table t = terms();
    return filter_rows(EmaSearchIndex(t, scope), f1, f2);
}

EmaList list_of(Table t, std::string name = "ime.xlsx") { return EmaList{std::move(t), std::move(name)}; }

}  // namespace

TEST(EmaFilter, OrOfTwoPlainTexts) {
    struct Case {
        const char* f1;
        const char* f2;
        Rows row_scope, cell_scope;
    } cases[] = {
        {"", "", {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}},  // both empty: every row
        {"hepat", "renal", {0, 1, 2, 5}, {0, 1, 2, 5}},
        {"", "renal", {1, 2}, {1, 2}},                    // an empty filter matches nothing
        {"SJÖGREN", "", {3}, {3}},                        // lower-cased in any script
        {"(drug reaction)", "", {4}, {4}},                // parentheses are plain text
        {"a*b+c.d", "", {5}, {5}},
        {"a.b", "", {}, {}},                              // a point is no wildcard
        {"19100003", "", {2}, {2}},                       // whole numbers without ".0"
        {"renal failure", "", {1, 2}, {2}},              // spans "Acute renal" | "failure (acute)"
        {"renal ", "", {1, 2}, {2}},                      // a blank counts, untrimmed
        {" renal", "", {1, 2}, {1}},                    // "19100003 renal failure"
        {"19100001 hepatic", "", {0}, {}},
        {"disorders ", "", {}, {}},                      // no blank after the last cell
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(MatchScope::Row, c.f1, c.f2), c.row_scope) << c.f1 << " | " << c.f2;
        EXPECT_EQ(run(MatchScope::Cell, c.f1, c.f2), c.cell_scope) << c.f1 << " | " << c.f2;
    }
}

TEST(EmaFilter, DoubleClickedTextFindsItsOwnRow) {
    const Table t = terms();
    for (auto scope : {MatchScope::Row, MatchScope::Cell}) {
        EmaBrowserState s({scope, std::nullopt});
        s.load(list_of(t));
        for (std::size_t r = 0; r < t.row_count(); ++r)
            for (std::size_t c = 0; c < t.column_count(); ++c) {
                const std::string text = s.cell_text(r, c);
                if (text.empty()) continue;
                EmaBrowserState again({scope, std::nullopt});
                again.load(list_of(t));
                again.filter_data(text, "");
                const auto& rows = again.filtered_rows();
                EXPECT_NE(std::find(rows.begin(), rows.end(), r), rows.end()) << text;
            }
    }
}

TEST(EmaSort, AscendingByKindWithEmptyCellsLast) {
    const Table t = make_table({"n", "t", "mixed"}, {
                                                         {10, "beta", 2},
                                                         {9, nullptr, "b"},
                                                         {nullptr, "Alfa", 10},
                                                         {9, "alfa", nullptr},
                                                     });
    const Rows all{0, 1, 2, 3};
    EXPECT_EQ(sort_rows(t, 0, all), (Rows{1, 3, 0, 2}));  // 9 before 10, ties keep their order
    EXPECT_EQ(sort_rows(t, 1, all), (Rows{2, 3, 0, 1}));  // by character code: "Alfa" < "alfa"
    EXPECT_EQ(sort_rows(t, 2, all), (Rows{2, 0, 1, 3}));  // mixed: by text form "10" < "2" < "b"
    EXPECT_EQ(sort_rows(t, 0, Rows{3, 0}), (Rows{3, 0}));  // only the rows given
}

// Date columns of the studies catalogue ("01/06/2021", day first) sort by date; one cell that is
// no date sends the column back to text order.
TEST(EmaSort, DayFirstDateColumnsSortByDate) {
    const Table t = make_table({"inizio", "quasi"}, {
                                                        {"01/01/2022", "01/01/2022"},
                                                        {"01/06/2021", "01/06/2021"},
                                                        {nullptr, "in corso"},
                                                        {"15/03/2021 10:00", "15/03/2021"},
                                                        {"01/06/2021", nullptr},
                                                    });
    const Rows all{0, 1, 2, 3, 4};
    EXPECT_EQ(sort_rows(t, 0, all), (Rows{3, 1, 4, 0, 2}));
    EXPECT_EQ(sort_rows(t, 1, all), (Rows{0, 1, 3, 2, 4}));  // as text: "01/01/2022" < "01/06/2021" < "15/..." < "in corso"
}

TEST(EmaBrowserState, StatusLinesAndSortOfTheRowsShown) {
    EmaBrowserState s({MatchScope::Row, kImeRowCap});
    EXPECT_EQ(s.status(), "Pronto.");
    s.load(list_of(terms(), "ime_list.xlsx"));
    EXPECT_EQ(s.status(), "File: ime_list.xlsx | Righe: 6");
    EXPECT_EQ(s.shown_count(), 6u);

    s.filter_data("failure", "");
    EXPECT_EQ(s.status(), "Risultati: 3");
    s.sort_column(1);  // PT Name
    EXPECT_EQ(s.filtered_rows(), (Rows{1, 0, 2}));
    s.sort_column(1);  // again ascending
    EXPECT_EQ(s.filtered_rows(), (Rows{1, 0, 2}));
    EXPECT_EQ(s.cell_text(0, 1), "Acute renal");
    EXPECT_EQ(s.status(), "Risultati: 3");

    s.filter_data("failure", "sjö");  // the next filter returns to file order
    EXPECT_EQ(s.filtered_rows(), (Rows{0, 1, 2, 3}));
    s.reset_filter();
    EXPECT_EQ(s.status(), "Filtri resettati.");
    EXPECT_EQ(s.shown_count(), 6u);
}

TEST(EmaBrowserState, TwelveThousandMatchesShowTheFirstFiveThousand) {
    std::vector<std::vector<corvane::test::V>> rows;
    for (int i = 0; i < 13000; ++i) rows.push_back({i < 12000 ? "Renal failure" : "Other", 13000 - i});
    EmaBrowserState ime({MatchScope::Row, kImeRowCap});
    ime.load(list_of(make_table({"PT Name", "Code"}, rows)));
    EXPECT_EQ(ime.status(), "File: ime.xlsx | Righe: 13000");  // the load names the file even when capped
    EXPECT_EQ(ime.shown_count(), 5000u);

    ime.filter_data("renal", "");
    EXPECT_EQ(ime.filtered_rows().size(), 12000u);
    EXPECT_EQ(ime.shown_count(), 5000u);
    EXPECT_EQ(ime.status(), "Visualizzati primi 5000 di 12000 risultati.");
    // The sort orders every match; the first 5,000 of that order are shown.
    ime.sort_column(1);
    EXPECT_EQ(ime.cell_text(0, 1), "1001");
    EXPECT_EQ(ime.cell_text(4999, 1), "6000");
    EXPECT_EQ(ime.status(), "Visualizzati primi 5000 di 12000 risultati.");

    EmaBrowserState rwd({MatchScope::Cell, std::nullopt});
    rwd.load(list_of(make_table({"PT Name", "Code"}, rows)));
    rwd.filter_data("renal", "");
    EXPECT_EQ(rwd.shown_count(), 12000u);
    EXPECT_EQ(rwd.status(), "Risultati: 12000");
}

TEST(EmaTip, LongerThanTwentyCharacters) {
    struct Case {
        const char* text;
        bool tip;
    } cases[] = {
        {"", false},
        {"12345678901234567890", false},
        {"123456789012345678901", true},
        {"àèìòùàèìòùàèìòùàèìòù", false},  // 20 characters, 40 bytes
        {"àèìòùàèìòùàèìòùàèìòùx", true},
    };
    for (const auto& c : cases) EXPECT_EQ(needs_tip(c.text), c.tip) << c.text;
}
