/*
 * Tests filter_pt_rows and its drug rule, matches_drug_logic, on the expanded listing. Each filter
 * is a substring search that ignores case and does nothing when its term is under four characters.
 * Filters that are set combine with AND, except the two drug terms, which combine with OR.
 * excluded_rows removes rows whatever the other filters say.
 */
#include <gtest/gtest.h>

#include "pharmacovigilance/adr_pt_expansion.h"
#include "pharmacovigilance/adr_pt_filters.h"
#include "pv_test_files.h"
#include "support/make_table.h"

using namespace corvane;
using corvane::test::make_table;

TEST(PtFilters, DrugRule) {
    struct Case {
        const char* drugs;
        const char* term;
        bool switch_on;
        bool expected;
    };
    // A term matches as a substring, ignoring case. With the switch on, a match directly after
    // "(C)", with no blank, one or several, does not count. A match after "(S)", inside a longer
    // name, or where the term itself contains the marker still counts. Terms shorter than 4
    // characters never match.
    const std::vector<Case> cases = {
        {"🔵 (S) AMOXICILLINA; (C) PARACETAMOLO", "paracetamolo", false, true},
        {"🔵 (S) AMOXICILLINA; (C) PARACETAMOLO", "paracetamolo", true, false},   // only after (C)
        {"🔵 (S) AMOXICILLINA; (C) PARACETAMOLO", "amoxicillina", true, true},    // after (S)
        {"(C) AMOXICILLINA; 🔵 (S) AMOXICILLINA", "amoxicillina", true, true},    // also after (S)
        {"(C)    AMOXICILLINA", "amoxicillina", true, false},                     // blanks between
        {"(C) PARACETAMOLO", "cetamolo", true, true},     // inside a longer name: unmarked
        {"(C) PARACETAMOLO; ALTRO", "altro", true, true},  // without a marker
        {"(C)PARACETAMOLO", "paracetamolo", true, false},
        {"(C) PARACETAMOLO", "(c) para", true, true},      // a term holding the marker
        {"(S) AMOXICILLINA", "amo", false, false},         // under 4 characters
        {"(S) AMOXICILLINA", "ibuprofene", false, false},
        {"", "ibuprofene", true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matches_drug_logic(c.drugs, c.term, c.switch_on), c.expected) << c.drugs << " / " << c.term;
}

namespace {

// Takes the filters by value, so each case can pass a temporary.
std::vector<std::size_t> rows(const Table& t, PtFilters f) { return filter_pt_rows(t, f); }

}  // namespace

TEST(PtFilters, FiltersOnTheLineListing) {
    const Table t = load_pt_file(pvtest::kLineListing);
    struct Case {
        const char* name;
        PtFilters f;
        std::vector<std::size_t> expected;
    };
    // Builds filters from arguments in this order: global, report code, reaction, drug 1, drug 2,
    // switch.
    auto f = [](std::string g, std::string rnf, std::string reac, std::string d1, std::string d2, bool sw) {
        PtFilters p;
        p.global = std::move(g);
        p.rnf = std::move(rnf);
        p.reaction = std::move(reac);
        p.drug1 = std::move(d1);
        p.drug2 = std::move(d2);
        p.exclude_concomitant = sw;
        return p;
    };
    // The global term searches the text of every column, dates included, and applies the drug rule
    // with the switch. So "desametasone" finds no row once concomitant drugs are left out.
    const std::vector<Case> cases = {
        {"report code", f("", "12467", "", "", "", false), {3, 4, 5}},
        {"reaction, parenthesis as plain text", f("", "", "🔴 (g)", "", "", false), {0, 3, 6, 9, 12, 13, 16}},
        {"reaction with the serious mark", f("", "", "tico 🔴 (G)", "", "", false), {6}},
        {"reaction under 4 characters does nothing", f("", "", "tos", "", "", false), {}},
        {"one drug", f("", "", "", "paracetamolo", "", false), {0, 1, 9}},
        {"concomitant drugs left out", f("", "", "", "paracetamolo", "", true), {}},
        {"either drug", f("", "", "", "paracetamolo", "inventinib", false), {0, 1, 7, 8, 9, 15, 16, 17}},
        {"either drug, and the reaction", f("", "", "vomito", "paracetamolo", "inventinib", false), {8}},
        {"drug 2 alone when drug 1 is too short", f("", "", "", "par", "clorfenamina", false), {9}},
        {"global: any column", f("letteratura", "", "", "", "", false), {6, 16, 17}},
        {"global: a date column", f("02/2024", "", "", "", "", false), {6, 7, 8, 9, 10, 12, 13, 14}},
        {"global: the drug rule with the switch", f("desametasone", "", "", "", "", true), {}},
        {"global and report code", f("desametasone", "1012467", "", "", "", false), {3, 4, 5}},
    };
    std::vector<std::size_t> all(t.row_count());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    for (const auto& c : cases) {
        // A "does nothing" case lists no rows but expects every row, because its too-short term
        // leaves the filter off. Any other empty list means no row passes.
        const auto expected = c.expected.empty() && std::string(c.name).find("does nothing") != std::string::npos
                                  ? all
                                  : c.expected;
        EXPECT_EQ(rows(t, c.f), expected) << c.name;
    }
}

TEST(PtFilters, RemovedRowsGoWhateverTheFilters) {
    const Table t = make_table({"codice rnf", "reazione avversa", "farmaco"},
                               {{"A", "Tosse", "(S) X"}, {"A", "Febbre", "(S) X"}, {"B", "Tosse", "(S) Y"}});
    PtFilters f;
    f.excluded_rows = {0};
    // Row 0 goes even with no other filter set. Adding the reaction filter then keeps only row 2,
    // since row 0 is already gone and row 1 has no "tosse".
    EXPECT_EQ(rows(t, f), (std::vector<std::size_t>{1, 2}));
    f.reaction = "tosse";
    EXPECT_EQ(rows(t, f), (std::vector<std::size_t>{2}));
}
