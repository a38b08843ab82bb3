/*
 * Writes a workbook of random patients under a fixed header row into the given folder and returns
 * its path. Seed 7 makes the same patient count give the same file.
 */
#pragma once
// A universal workbook of n patients for the windows' look at scale: two to four dispensings
// each over 2019-2024, both sexes, doses that sometimes change, and the adherence columns.
#include <QString>

#include <random>
#include <string>
#include <vector>

#include "support/make_xlsx.h"

namespace corvane::test {

// Days stop at 28, so every generated date exists. k / 2 moves a patient's year forward every two
// rows, and months are random within a year, so rows are not in date order. PDD is 20 on about one
// in five later rows and 10 otherwise, and mg_del is PDD × 28.
inline QString sample_universal(const QString& folder, int patients) {
    std::mt19937 rng(7);
    std::vector<std::vector<std::string>> rows = {
        {"code", "Sex", "DOS", "DDN", "PDD", "mg_del", "pwp", "mpr", "pdc", "pdcc"}};
    auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    for (int p = 0; p < patients; ++p) {
        const std::string code = std::to_string(10000 + p), sex = rng() % 100 < 48 ? "F" : "M";
        const std::string ddn = two(1 + int(rng() % 28)) + "/" + two(1 + int(rng() % 12)) + "/" + std::to_string(1940 + int(rng() % 50));
        const int year = 2019 + int(rng() % 5), n = 2 + int(rng() % 3);
        for (int k = 0; k < n; ++k) {
            const std::string dos = two(1 + int(rng() % 28)) + "/" + two(1 + int(rng() % 12)) + "/" + std::to_string(year + k / 2);
            const int pdd = rng() % 5 == 0 && k > 0 ? 20 : 10;
            rows.push_back({code, sex, dos, ddn, std::to_string(pdd), std::to_string(pdd * 28), std::to_string(28 * (1 + int(rng() % 6))),
                            "0." + std::to_string(70 + int(rng() % 30)), "0." + std::to_string(50 + int(rng() % 50)),
                            "0." + std::to_string(60 + int(rng() % 40))});
        }
    }
    const QString path = folder + "/universale_" + QString::number(patients) + ".xlsx";
    write_test_xlsx(path.toStdString(), rows);
    return path;
}

}  // namespace corvane::test
