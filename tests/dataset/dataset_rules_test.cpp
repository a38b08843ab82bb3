/*
 * Checks the rules the dashboard figures rest on: header normalisation, safe_sort, clean_id and
 * drug_id_list. Each is driven by a table of cases and compared on text forms.
 */
#include <gtest/gtest.h>

#include "data/value_text.h"
#include "dataset/dataset_rules.h"
#include "support/make_table.h"

using namespace corvane;
using corvane::test::make_table;

TEST(NormalizeColumns, Headers) {
    struct Case {
        const char* raw;
        const char* normalised;
    } cases[] = {
        {"Single Delivery", "single_delivery"}, {"Drug ID", "drug_id"},    {"  PDD (mg)  ", "pdd_mg"},
        {"dminT", "dmint"},                     {"--Dose  Totale--", "dose_totale"}, {"Età", "età"},
        {"2024", "2024"},                       {"Sesso\n(M/F)", "sesso_m_f"}, {"N° erog.", "n_erog"},
        {"__a__b__", "a_b"},                    {"mg/2", "mg_2"},          {"Unnamed: 1", "unnamed_1"},
        {"QUALITÀ della vita", "qualità_della_vita"}, {"", ""},
    };
    // Names are lower-cased with accented letters kept. Each run of spaces, punctuation or symbols
    // becomes one underscore, with none left at either end, and an empty name stays empty.
    for (const auto& c : cases) EXPECT_EQ(normalize_column_name(c.raw), c.normalised) << c.raw;

    Table t = make_table({"Drug ID", "drug_id", "DOS"}, {});
    // Drug ID normalises onto the name of the existing drug_id, and both columns keep it.
    normalize_columns(t);
    // No de-duplication.
    EXPECT_EQ(t.column_names(), (std::vector<std::string>{"drug_id", "drug_id", "dos"}));
}

TEST(SafeSort, NaturalOrderOrTextFormsWhenMixed) {
    Table t;
    auto texts = [](const std::vector<Cell>& cells) {
        std::vector<std::string> out;
        for (const auto& c : cells) out.push_back(text_form(c));
        return out;
    };
    EXPECT_EQ(texts(safe_sort({Cell::number(3), Cell::number(1), Cell::number(2)})),
              (std::vector<std::string>{"1", "2", "3"}));
    // A mix of numbers and texts sorts by text form: 1 and 2 come before a, and below, 10 comes
    // before 9.
    EXPECT_EQ(texts(safe_sort({Cell::number(2), t.make_text("a"), Cell::number(1)})),
              (std::vector<std::string>{"1", "2", "a"}));
    // Texts compare by character code, so upper case sorts before lower case.
    EXPECT_EQ(texts(safe_sort({t.make_text("b"), t.make_text("B"), t.make_text("a")})),
              (std::vector<std::string>{"B", "a", "b"}));
    EXPECT_EQ(texts(safe_sort({Cell::number(10), t.make_text("9")})), (std::vector<std::string>{"10", "9"}));
    // An all-number list sorts numerically, so 2.5 comes before 100.
    EXPECT_EQ(texts(safe_sort({Cell::number(100), Cell::number(2.5), Cell::number(200)})),
              (std::vector<std::string>{"2.5", "100", "200"}));
    EXPECT_TRUE(safe_sort(std::vector<Cell>{}).empty());
}

TEST(CleanId, NumbersTextsAndMissing) {
    Table t;
    struct Case {
        Cell value;
        const char* cleaned;
    } cases[] = {
        {Cell::number(12.0), "12"}, {t.make_text("0012"), "12"}, {t.make_text("12.7"), "12"},
        {t.make_text("  A12 "), "A12"}, {Cell(), ""}, {t.make_text("1e3"), "1000"},
        {t.make_text("12,5"), "12,5"}, {Cell::number(-3.9), "-3"}, {t.make_text(" 1002 "), "1002"},
    };
    // Numbers and numeric texts are cut toward zero, so -3.9 becomes -3 and 12.7 becomes 12.
    // Leading zeros and outer spaces go, 1e3 reads as 1000, 12,5 is not a number and stays as
    // text, and a null gives an empty id.
    for (const auto& c : cases) EXPECT_EQ(clean_id(c.value), c.cleaned) << text_form(c.value);
}

TEST(DrugIdList, SynonymsInTableOrderAndTextOrder) {
    // The null and blank farmaco cells give no id, and the drug_id values never show up in the
    // result.
    const Table t = make_table({"code", "farmaco", "drug_id"}, {{1, "B", 9}, {2, "A", 10}, {3, nullptr, 10.0}, {4, " ", 9}});
    // farmaco comes first in table order, although drug_id comes first in the list of synonyms.
    EXPECT_EQ(drug_id_list(t), (std::vector<std::string>{"A", "B"}));

    const Table ids = make_table({"Drug ID"}, {{9}, {10}, {10.0}, {"10"}, {nullptr}});
    // The header normalises to drug_id. 10, 10.0 and the text 10 give one id, listed before 9 in
    // text order.
    EXPECT_EQ(drug_id_list(ids), (std::vector<std::string>{"10", "9"}));
    // A table with no synonym column gives an empty list.
    EXPECT_TRUE(drug_id_list(make_table({"code"}, {{1}})).empty());
}
