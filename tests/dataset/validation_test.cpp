/*
 * Tests validate_and_clean and validation_report_text. validate_and_clean rewrites the table in
 * place and returns report items in a fixed order, which validation_report_text then joins. The
 * checks covered are: 'sex' trimmed and uppercased with null tokens blanked, per-code consistency
 * of sex and birth date, duplicate dispensings by code and date, and missing-value counts per
 * column. Long lists of codes or columns are cut short.
 */
#include <gtest/gtest.h>

#include "dataset/validation.h"
#include "support/make_table.h"

using namespace corvane;
using corvane::test::column_texts;
using corvane::test::Date;
using corvane::test::make_table;
using corvane::test::V;

namespace {
// The item expected whenever some 'sex' value needed uppercasing. It precedes every other item.
const std::string kLower = "\u2022 Trovati valori 'sex' in minuscolo o non standard: Convertiti in MAIUSCOLO.";

}  // namespace

TEST(Validation, SexIsCleanedAndNullTokensBecomeMissing) {
    Table t = make_table({"sex"}, {{" m"}, {"f"}, {"Male"}, {"n/a"}, {"null"}, {"undefined"}, {nullptr}, {"M"}});
    const auto items = validate_and_clean(t);
    // " m" becomes "M" and "Male" becomes "MALE". The three null tokens and the null cell become
    // empty, so 4 of 8 rows, 50.0%, are missing.
    EXPECT_EQ(column_texts(t, "sex"), (std::vector<std::string>{"M", "F", "MALE", "", "", "", "", "M"}));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], kLower);
    EXPECT_EQ(items[1], "\u2022 Trovati valori vuoti/mancanti nelle colonne:\n    sex (4 righe, 50.0%)");

    Table upper = make_table({"sex"}, {{"M"}, {"F"}});
    // Values already in upper case raise no item at all.
    EXPECT_TRUE(validate_and_clean(upper).empty());
}

TEST(Validation, SexAndBirthDateConsistencyPerCode) {
    Table t = make_table({"code", "sex", "ddn"}, {
                                                     {104, "M", Date{1950, 1, 1}},
                                                     {104, "f", "01/01/1950"},  // same date as text
                                                     {105, "M", Date{1960, 1, 1}},
                                                     {105, nullptr, Date{1961, 1, 1}},
                                                     {106, "M", "not a date"},
                                                     {106, "M", Date{1962, 1, 1}},
                                                 });
    // Code 104 has M and f, which differ once uppercased, while its text date equals its Date. The
    // null sex of 105 is not a second value, and the unreadable date of 106 is not a second birth
    // date. So each check counts exactly 1 patient.
    const auto items = validate_and_clean(t);
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[0], kLower);
    EXPECT_EQ(items[1], "\u2022 Inconsistenza SESSO: 1 pazienti hanno più valori 'sex' (es. 104...).");
    EXPECT_EQ(items[2], "\u2022 Inconsistenza DDN: 1 pazienti hanno più Data di Nascita (es. 105...).");
}

TEST(Validation, DuplicateDispensingsCountEveryRowOfAGroup) {
    Table t = make_table({"code", "dos"}, {
                                              {101, Date{2023, 3, 1}},
                                              {101, Date{2023, 3, 1}},
                                              {102, "x"},
                                              {102, "y"},  // both unreadable: they match
                                              {103, Date{2023, 1, 1}},
                                              {103, Date{2023, 1, 1}},
                                              {103, Date{2023, 1, 1}},
                                              {104, Date{2023, 1, 1}},
                                              {nullptr, Date{2023, 1, 1}},
                                              {nullptr, Date{2023, 1, 1}},
                                          });
    // Duplicates are rows that share both code and dos. 101 gives 2 rows, 102 gives 2 and 103
    // gives 3, so 7 rows in all. 104 is single, and the two rows without a code are left out, so 7
    // of 8 coded rows is 87.5%.
    const auto items = validate_and_clean(t);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0], "\u2022 DOS Duplicati: 7 righe (87.5%) per 3 pazienti.\n    Codici interessati: 101, 102, 103");
}

TEST(Validation, LongListsAreCut) {
    std::vector<std::vector<V>> rows;
    for (int code = 1; code <= 101; ++code) {
        rows.push_back({code, Date{2023, 1, 1}});
        rows.push_back({code, Date{2023, 1, 1}});
    }
    Table t = make_table({"code", "dos"}, rows);
    // 101 codes, each twice, make 202 duplicate rows. The list of codes stops after the hundredth
    // and ends with " ...".
    const auto items = validate_and_clean(t);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_NE(items[0].find("per 101 pazienti"), std::string::npos);
    EXPECT_EQ(items[0].substr(items[0].size() - 11), "99, 100 ...");

    Table gaps = make_table({"code", "a", "b", "c", "d", "e", "f"},
                            {{1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, {2, 1, 1, 1, 1, 1, 1}});
    // Each of the six columns misses 1 of 2 rows, but only five are listed, followed by "    ...".
    // Without a dos column the duplicate check raises nothing.
    const auto gap_items = validate_and_clean(gaps);
    ASSERT_EQ(gap_items.size(), 1u);
    EXPECT_EQ(gap_items[0],
              "\u2022 Trovati valori vuoti/mancanti nelle colonne:\n    a (1 righe, 50.0%)\n    b (1 righe, 50.0%)\n"
              "    c (1 righe, 50.0%)\n    d (1 righe, 50.0%)\n    e (1 righe, 50.0%)\n    ...");
}

TEST(Validation, WithoutCodeOnlySexAndMissingValuesOverAllRows) {
    Table t = make_table({"sex", "dos"}, {{"m", Date{2023, 1, 1}}, {"M", Date{2023, 1, 1}}, {"F", nullptr}});
    // Without a code column, 'sex' and missing values are still checked, now over all 3 rows: 1
    // missing dos gives 33.3%.
    const auto items = validate_and_clean(t);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1], "\u2022 Trovati valori vuoti/mancanti nelle colonne:\n    dos (1 righe, 33.3%)");

    Table clean = make_table({"code", "dos"}, {{1, Date{2023, 1, 1}}, {1, Date{2023, 2, 1}}});
    // The same code on different dates is not a duplicate.
    EXPECT_TRUE(validate_and_clean(clean).empty());
    // Missing values are counted only over rows with a code.
    Table coded = make_table({"code", "x"}, {{1, 5}, {nullptr, nullptr}});
    EXPECT_TRUE(validate_and_clean(coded).empty());
}

TEST(Validation, ReportText) {
    // The heading is followed by each item, with a blank line before every item.
    EXPECT_EQ(validation_report_text({"\u2022 a", "\u2022 b"}),
              "ATTENZIONE: Rilevate le seguenti anomalie nei dati:\n\n\u2022 a\n\n\u2022 b");
}
