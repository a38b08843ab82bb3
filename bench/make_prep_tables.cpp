// Generates the inputs of the data-preparation benchmark: raw dispensing rows for the grouper,
// and two tables to join and consolidate. Usage: make_prep_tables OUT_DIR [ROWS] [KEYS]
// (500,000 rows and 50,000 Table 2 keys by default).
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "data/dates.h"
#include "data/xlsx_writer.h"

using namespace corvane;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "uso: make_prep_tables CARTELLA [RIGHE] [CHIAVI]\n");
        return 1;
    }
    const std::string dir = argv[1];
    const long rows = argc > 2 ? std::atol(argv[2]) : 500000;
    const long keys = argc > 3 ? std::atol(argv[3]) : 50000;
    std::mt19937 rng(15);
    const std::int64_t start = make_datetime(2022, 1, 1);
    const char* hospitals[] = {"Ospedale San Luca", "Policlinico Nord", "Presidio Sud"};
    const char* wards[] = {"Oncologia", "Ematologia", "Reumatologia", "Neurologia", "Pneumologia"};
    XlsxOptions big{.constant_memory = true, .datetime_format = kXlsxDateFormat};

    {  // raw dispensing rows: one patient of 50,000 every ten rows on average
        XlsxWorkbook wb(dir + "/raw_dispensing.xlsx", big);
        auto& s = wb.add_sheet("Foglio1");
        const char* head[] = {"Code", "DOS", "DDN", "Sex", "Drug ID", "mg", "Hospital"};
        for (int c = 0; c < 7; ++c) s.write_text(0, static_cast<std::uint16_t>(c), head[c]);
        for (long r = 1; r <= rows; ++r) {
            const long code = 100000 + static_cast<long>(rng() % static_cast<unsigned>(rows / 10));
            const auto row = static_cast<std::uint32_t>(r);
            s.write_number(row, 0, static_cast<double>(code));
            s.write_datetime(row, 1, add_days(start, static_cast<std::int64_t>(rng() % 720)));
            s.write_datetime(row, 2, add_days(make_datetime(1940, 1, 1), code % 20000));
            s.write_text(row, 3, code % 2 ? "M" : "F");
            s.write_number(row, 4, 1001 + static_cast<double>(code % 10));
            s.write_number(row, 5, 100.0 * static_cast<double>(1 + rng() % 20));
            s.write_text(row, 6, hospitals[code % 3]);
        }
        wb.save();
    }
    {  // Table 1: keys written as texts with leading zeros, as numbers, or lower case
        XlsxWorkbook wb(dir + "/table1.xlsx", big);
        auto& s = wb.add_sheet("Foglio1");
        const char* head[] = {"cod", "Data inizio", "mg", "reparto"};
        for (int c = 0; c < 4; ++c) s.write_text(0, static_cast<std::uint16_t>(c), head[c]);
        for (long r = 1; r <= rows; ++r) {
            const long k = static_cast<long>(rng() % static_cast<unsigned>(keys + keys / 10));  // some without a match
            const auto row = static_cast<std::uint32_t>(r);
            if (k % 3 == 0) s.write_text(row, 0, "00" + std::to_string(k));
            else s.write_number(row, 0, static_cast<double>(k));
            s.write_text(row, 1, format_dd_mm_yyyy(add_days(start, static_cast<std::int64_t>(rng() % 720))));
            s.write_number(row, 2, 10.0 * static_cast<double>(1 + rng() % 50));
            s.write_text(row, 3, wards[rng() % 5]);
        }
        wb.save();
    }
    {  // Table 2: one row per key, a few keys twice
        XlsxWorkbook wb(dir + "/table2.xlsx", big);
        auto& s = wb.add_sheet("Foglio1");
        s.write_text(0, 0, "key");
        s.write_text(0, 1, "categoria");
        s.write_text(0, 2, "reparto");
        std::uint32_t row = 1;
        for (long k = 0; k < keys; ++k)
            for (int twice = 0; twice < (k % 97 == 0 ? 2 : 1); ++twice, ++row) {
                s.write_number(row, 0, static_cast<double>(k));
                s.write_text(row, 1, "Cat " + std::to_string(k % 40 + twice));
                s.write_text(row, 2, wards[k % 5]);
            }
        wb.save();
    }
    return 0;
}
