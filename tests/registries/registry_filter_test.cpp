/*
 * Checks the row filter behind the registry table, in which a free-text search, column filter
 * records and the origin choice all apply together. It also checks the caption shown on each
 * record's chip, and that the state never holds two equal records. filter_rows takes the table and
 * a CellTexts built from it and returns matching row indices in table order. The sample table
 * mixes case variants, characters that are special in patterns, a literal nan text, an empty cell
 * and a number, so each rule has a row to hit or miss.
 */
#include <gtest/gtest.h>

#include "registries/registry_filter.h"
#include "registries/registry_state.h"
#include "support/make_table.h"

using namespace corvane;
using corvane::test::make_table;
using Type = FilterRecord::Type;

namespace {

// The indices in the expected vectors are these rows in order. Row 2 has an empty Note and row 5 a
// numeric drug.
Table sample() {
    return make_table({"Farmaco", "Note", "Origine"}, {
                                                          {"Keytruda", "uso (off-label)", "Chiusi"},
                                                          {"Opdivo", "dose 1+1", "Attivi"},
                                                          {"KEYTRUDA", nullptr, "Attivi"},
                                                          {"Zejula", "a*b", "Chiusi"},
                                                          {"Lynparza", "nan", "Attivi"},
                                                          {1001, "codice", "Chiusi"},
                                                      });
}

// With the default origin Tutti, no row is removed by origin.
std::vector<std::size_t> run(const std::string& search, const std::vector<FilterRecord>& filters = {},
                             const std::string& origin = "Tutti") {
    const Table t = sample();
    const CellTexts texts(t);
    return filter_rows(t, texts, search, filters, origin);
}

}  // namespace

TEST(RegistrySearch, AppliesFromThreeCharactersTrimmedAndLowerCased) {
    struct Case {
        const char* search;
        std::vector<std::size_t> rows;
    } cases[] = {
        {"", {0, 1, 2, 3, 4, 5}},
        {"ke", {0, 1, 2, 3, 4, 5}},        // two characters: no search
        {"  ke  ", {0, 1, 2, 3, 4, 5}},    // two once trimmed
        {"key", {0, 2}},                   // any case
        {"  KEY ", {0, 2}},
        {"(off", {0}},                     // parentheses are plain characters
        {"1+1", {1}},                      // so are plus signs
        {"a*b", {3}},                      // and asterisks
        {"nan", {4}},                      // empty cells hold no "nan"
        {"100", {5}},                      // numbers by their text form
        {"chiusi", {0, 3, 5}},             // every column is searched
        {"zzz", {}},
    };
    // Each case runs on a fresh table and texts, and the message names the failing search.
    for (const auto& c : cases) EXPECT_EQ(run(c.search), c.rows) << "search '" << c.search << "'";
}

TEST(RegistrySearch, CountsCharactersNotBytes) {
    const Table t = make_table({"a"}, {{"àè"}, {"xàèy"}, {"b"}});
    const CellTexts texts(t);
    // Two letters of two bytes each: still below three characters.
    EXPECT_EQ(filter_rows(t, texts, "àè", {}, "Tutti").size(), 3u);
    // Upper-case accented letters match their lower-case forms. Three characters make the search
    // apply, and only row 1 contains the sequence.
    EXPECT_EQ(filter_rows(t, texts, "ÀÈY", {}, "Tutti"), (std::vector<std::size_t>{1}));
}

TEST(RegistryFilters, ExactAndTextOnAColumnOrAnyColumnCombinedWithAnd) {
    struct Case {
        const char* what;
        std::vector<FilterRecord> filters;
        std::string origin;
        std::vector<std::size_t> rows;
    } cases[] = {
        {"exact, any case", {{Type::Exact, "keytruda", "Farmaco"}}, "Tutti", {0, 2}},
        {"exact is whole cell", {{Type::Exact, "keytr", "Farmaco"}}, "Tutti", {}},
        {"text contains", {{Type::Text, "ytr", "Farmaco"}}, "Tutti", {0, 2}},
        {"text with special characters", {{Type::Text, "(OFF", "Note"}}, "Tutti", {0}},
        {"column absent: any column", {{Type::Exact, "attivi", "Gone"}}, "Tutti", {1, 2, 4}},
        {"no column: any column", {{Type::Text, "i", std::nullopt}}, "Tutti", {0, 1, 2, 3, 4, 5}},
        {"two columns: both must match",
         {{Type::Text, "key", "Farmaco"}, {Type::Exact, "Attivi", "Origine"}},
         "Tutti",
         {2}},
        {"column names are exact", {{Type::Exact, "keytruda", "farmaco"}}, "Tutti", {0, 2}},
        {"origin exact", {}, "Attivi", {1, 2, 4}},
        {"origin is case-sensitive", {}, "attivi", {}},
        {"origin with a filter", {{Type::Text, "key", std::nullopt}}, "Chiusi", {0}},
        {"nothing left", {{Type::Exact, "Opdivo", "Farmaco"}, {Type::Exact, "Zejula", "Farmaco"}}, "Tutti", {}},
    };
    // In the column-names case, the lower-case name matches no column, so the value is sought in
    // every column. The result equals the Farmaco one only because Keytruda appears nowhere else.
    for (const auto& c : cases) EXPECT_EQ(run("", c.filters, c.origin), c.rows) << c.what;
    // The search and the records together.
    EXPECT_EQ(run("tru", {{Type::Exact, "chiusi", "Origine"}}), (std::vector<std::size_t>{0}));
}

TEST(RegistryFilters, ChipTexts) {
    // Exact values are shown quoted, text filters get the contiene prefix, and the in part appears
    // only when a column is set.
    EXPECT_EQ(chip_text({Type::Exact, "Keytruda", "Farmaco"}), "'Keytruda' in 'Farmaco'");
    EXPECT_EQ(chip_text({Type::Text, "key", "Farmaco"}), "contiene 'key' in 'Farmaco'");
    EXPECT_EQ(chip_text({Type::Text, "key", std::nullopt}), "contiene 'key'");
    EXPECT_EQ(chip_text({Type::Exact, "x", std::nullopt}), "'x'");
}

TEST(RegistryFilters, RecordsAreNeverRepeated) {
    RegistryState s(raze1_profile());
    s.load(sample());
    // add_filter returns false when type, value and column all equal a record already held.
    EXPECT_TRUE(s.add_filter({Type::Exact, "Opdivo", "Farmaco"}));
    EXPECT_FALSE(s.add_filter({Type::Exact, "Opdivo", "Farmaco"}));
    EXPECT_TRUE(s.add_filter({Type::Text, "Opdivo", "Farmaco"}));  // another type is another record
    EXPECT_TRUE(s.add_filter({Type::Exact, "Opdivo", std::nullopt}));
    EXPECT_EQ(s.filters().size(), 3u);

    // An edit that would repeat another record removes the edited one.
    EXPECT_TRUE(s.add_filter({Type::Exact, "Zejula", "Farmaco"}));
    // Record 3 (Zejula) edited to Opdivo would equal record 0, so it is dropped. The count goes
    // from four back to three, and the call still reports true.
    EXPECT_TRUE(s.set_filter_value(3, "Opdivo"));
    EXPECT_EQ(s.filters().size(), 3u);
    // An edit that repeats no other record just replaces the value in place.
    EXPECT_TRUE(s.set_filter_value(0, "Keytruda"));
    EXPECT_EQ(s.filters()[0].value, "Keytruda");

    // Out of range: nothing.
    EXPECT_FALSE(s.remove_filter(7));
    EXPECT_FALSE(s.set_filter_value(7, "x"));
    EXPECT_EQ(s.filters().size(), 3u);
}
