#include <gtest/gtest.h>

#include "registries/registry_sort.h"
#include "registries/registry_state.h"
#include "support/make_table.h"

using namespace corvane;
using corvane::test::make_table;

namespace {

// Rows named by the "id" column, in display order.
std::vector<std::string> ids(const RegistryState& s) {
    const auto col = *s.combined().find("id");
    std::vector<std::string> out;
    for (std::size_t r = 0; r < s.display_count(); ++r) out.push_back(s.cell_text(r, col));
    return out;
}

using Ids = std::vector<std::string>;

}  // namespace

TEST(RegistrySort, KeysByColumnKindWithMissingLastAndStableTies) {
    const Table t = make_table({"id", "Data termine monitoraggio", "Contatore", "Farmaco"},
                               {
                                   {"a", "03/04/2024", "10", "beta"},
                                   {"b", "", "9", "Alfa"},
                                   {"c", "12/01/2025", "x", nullptr},
                                   {"d", "31/02/2024", 2, "alfa"},      // no such day: missing
                                   {"e", "03/04/2024", "10", "Beta"},
                                   {"f", "01/05/2024", nullptr, ""},     // an empty text is a text
                               });
    struct Case {
        const char* column;
        bool ascending;
        Ids order;
    } cases[] = {
        // Day first: 03/04 is April; ties (a, e) keep their order in both directions.
        {"Data termine monitoraggio", true, {"a", "e", "f", "c", "b", "d"}},
        {"Data termine monitoraggio", false, {"c", "f", "a", "e", "b", "d"}},
        // "contatore" as numbers, not as texts ("9" before "10").
        {"Contatore", true, {"d", "b", "a", "e", "c", "f"}},
        {"Contatore", false, {"a", "e", "b", "d", "c", "f"}},
        // Other columns: lower-case text; only a missing cell is missing.
        {"Farmaco", true, {"f", "b", "d", "a", "e", "c"}},
        {"Farmaco", false, {"a", "e", "b", "d", "f", "c"}},
        // An ordinary column sorts by text.
        {"id", false, {"f", "e", "d", "c", "b", "a"}},
    };
    for (const auto& c : cases) {
        RegistryState s(raze1_profile());
        s.load(t);
        s.sort_column = c.column;
        s.sort_ascending = c.ascending;
        s.perform_sort();
        EXPECT_EQ(ids(s), c.order) << c.column << (c.ascending ? " ascending" : " descending");
    }
}

TEST(RegistrySort, DateColumnsDifferByTool) {
    // "Scadenza" is a date only for the innovative drugs; elsewhere its texts sort as texts.
    const Table t = make_table({"id", "Scadenza"}, {{"a", "02/01/2024"}, {"b", "01/02/2023"}, {"c", "zz"}});
    RegistryState inn(innovativi_profile());
    inn.load(t);
    inn.sort_column = "Scadenza";
    inn.sort_ascending = true;
    inn.perform_sort();
    EXPECT_EQ(ids(inn), (Ids{"b", "a", "c"}));
    RegistryState reg(raze1_profile());
    reg.load(t);
    reg.sort_column = "Scadenza";
    reg.sort_ascending = true;
    reg.perform_sort();
    EXPECT_EQ(ids(reg), (Ids{"b", "a", "c"}));  // "01/..." < "02/..." < "zz" as texts
    reg.sort_column = "Scadenza";
    reg.sort_ascending = false;
    reg.perform_sort();
    EXPECT_EQ(ids(reg), (Ids{"c", "a", "b"}));  // no key is missing: "zz" first descending
    EXPECT_EQ(sort_key_kind(raze1_profile(), "DATE"), SortKeyKind::Date);
    EXPECT_EQ(sort_key_kind(raze1_profile(), "CONTATORE"), SortKeyKind::Number);
    EXPECT_EQ(sort_key_kind(innovativi_profile(), "Data di scadenza innovatività"), SortKeyKind::Date);
}

TEST(RegistrySort, LoadSortsByTheDefaultColumnDescending) {
    const Table t = make_table({"id", "DATA TERMINE MONITORAGGIO"}, {{"a", "01/01/2020"}, {"b", ""}, {"c", "01/01/2022"}});
    RegistryState s(raze1_profile());
    s.load(t);
    EXPECT_EQ(s.sort_column, "DATA TERMINE MONITORAGGIO");
    EXPECT_FALSE(s.sort_ascending);
    s.apply_filters();
    s.perform_sort();
    EXPECT_EQ(ids(s), (Ids{"c", "a", "b"}));
    EXPECT_EQ(s.headings(), (std::vector<std::string>{"id", "DATA TERMINE MONITORAGGIO▼"}));
}

TEST(RegistrySort, WithoutTheSortColumnRowsStayUnsorted) {
    const Table t = make_table({"id"}, {{"b"}, {"a"}, {"c"}});
    RegistryState s(raze1_profile());
    s.load(t);
    EXPECT_EQ(s.sort_column, "Data termine monitoraggio");
    s.perform_sort();
    EXPECT_EQ(ids(s), (Ids{"b", "a", "c"}));
    EXPECT_EQ(s.headings(), (std::vector<std::string>{"id"}));
}

TEST(RegistrySort, HeaderClicksFlipTheSortColumnAndSortOthersAscending) {
    const Table t = make_table({"id", "Farmaco"}, {{"a", "Zeta"}, {"b", "alfa"}, {"c", "Mu"}});
    RegistryState s(innovativi_profile());
    s.load(t);
    EXPECT_TRUE(s.header_click("Farmaco"));
    EXPECT_TRUE(s.sort_ascending);
    EXPECT_EQ(ids(s), (Ids{"b", "c", "a"}));
    EXPECT_EQ(s.headings()[1], "FARMACO▲");
    EXPECT_TRUE(s.header_click("FARMACO"));  // the same column in another case
    EXPECT_FALSE(s.sort_ascending);
    EXPECT_EQ(ids(s), (Ids{"a", "c", "b"}));
    EXPECT_EQ(s.headings()[1], "FARMACO▼");
    EXPECT_TRUE(s.header_click("id"));
    EXPECT_TRUE(s.sort_ascending);
    EXPECT_EQ(s.headings(), (std::vector<std::string>{"ID▲", "Farmaco"}));

    // A name in another case becomes the column's exact name.
    s.sort_column = "FARMACO";
    s.perform_sort();
    EXPECT_EQ(s.sort_column, "Farmaco");

    // No row shown: clicks do nothing.
    s.search_text = "nessuna riga";
    s.apply_filters();
    EXPECT_FALSE(s.header_click("id"));
    EXPECT_EQ(s.sort_column, "Farmaco");
}

TEST(RegistrySort, ResolvesExactNamesBeforeOtherCases) {
    const std::vector<std::string> names{"farmaco", "Farmaco", "x"};
    EXPECT_EQ(resolve_sort_column(names, "Farmaco"), 1u);
    EXPECT_EQ(resolve_sort_column(names, "FARMACO"), 0u);
    EXPECT_EQ(resolve_sort_column(names, "y"), std::nullopt);
}
