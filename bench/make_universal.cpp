// Writes a synthetic universal file: 31 columns A..AE of dispensing records with a realistic mix
// of codes, dates, doses and hospitals, and some dirt (text dates, blanks, lowercase sex,
// duplicated dispensings, drug IDs typed as text, single deliveries).
// Usage: make_universal OUT.xlsx ROWS [SEED]
#include <xlsxwriter.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

// Writes patients in blocks: each new code gets 1 to 24 dispensings of one drug at one hospital,
// until ROWS data rows follow the header, so the last patient can be cut short by the limit.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_universal OUT.xlsx ROWS [SEED]\n");
        return 2;
    }
    const long rows = std::atol(argv[2]);
    std::mt19937 rng(argc > 3 ? std::atoi(argv[3]) : 42);
    lxw_workbook_options options = {};
    // In libxlsxwriter's constant-memory mode rows are flushed as they are written and must come
    // in ascending order, which the single increasing r keeps.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(argv[1], &options);
    if (!wb) return 1;
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Foglio1");
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "dd/mm/yyyy");

    const char* headers[31] = {"code", "Hospital", "DOS", "DDN", "Sex", "Drug ID", "PDD", "mg", "Single Delivery",
                               "mg_del", "dminT", "dmaxT", "pwp", "mpr", "pdc", "pdcc", "N erog", "Età", "Anno DOS",
                               "Mese", "gg copertura", "gap_gg", "--Dose  Totale--", "Drug x2", "mg/2", "Molecola",
                               "Cicli", "Ritardo", "DI %", "SD flag", "Note"};
    for (int c = 0; c < 31; ++c) worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c), headers[c], nullptr);

    const char* hospitals[] = {"Ospedale San Luca", "Presidio Nord", "Policlinico Sud", "ASST Centro", "IRCCS Est"};
    const int drugs[] = {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008};
    // Parallel to drugs and molecules: one index d picks a patient's drug ID, daily dose and
    // molecule name together.
    const double pdds[] = {100, 2.5, 200, 50, 10, 400, 0.5, 150};
    const char* molecules[] = {"Fantasimab", "Immaginumab", "Inventinib", "Ipotetimab", "Fittizinib", "Chimerumab",
                               "Illusorib", "Miragimab"};
    std::uniform_int_distribution<int> pct(0, 99);
    std::uniform_int_distribution<int> dispensings(1, 24);
    std::uniform_int_distribution<int> start_day(0, 5 * 365);
    std::uniform_int_distribution<int> birth_day(0, 60 * 365);

    const double base_2018 = 43101;  // 2018-01-01 as a serial day number
    // Births fall within 60 years of this base, so ages come out between about zero and 80
    // depending on the start date.
    const double base_1930 = 10959;  // 1930-01-01
    long r = 1;
    long code = 100000;
    while (r <= rows) {
        ++code;
        const int n = dispensings(rng);
        const int d = static_cast<int>(rng() % 8);
        const double birth = base_1930 + birth_day(rng);
        const bool female = pct(rng) < 48;
        const char* hospital = hospitals[rng() % 5];
        // First dispensing within five years of the 2018 base; later ones move forward from here.
        double dos = base_2018 + start_day(rng);
        for (int k = 0; k < n && r <= rows; ++k, ++r) {
            const lxw_row_t row = static_cast<lxw_row_t>(r);
            // One draw 0..99 per row; values 0 to 6 each inject one kind of dirt, so each kind
            // touches about one row in a hundred, and values 90 to 99 also mark the delay column.
            const int dirt = pct(rng);
            const int cycle = 28;
            // Dose for one 28-day cycle; for drug index 1 it is 2.5 * 28 = 70.
            const double mg = pdds[d] * cycle;
            const bool single = pct(rng) < 3;
            worksheet_write_number(ws, row, 0, static_cast<double>(code), nullptr);
            worksheet_write_string(ws, row, 1, hospital, nullptr);
            if (dirt == 0) {
                char buf[16];
                // The text date is drawn on its own, in 2023 with day 1..28 and month 1..12,
                // unrelated to the row's real dispensing date.
                std::snprintf(buf, sizeof buf, "%02d/%02d/2023", 1 + static_cast<int>(rng() % 28), 1 + static_cast<int>(rng() % 12));
                worksheet_write_string(ws, row, 2, buf, nullptr);
            } else {
                worksheet_write_number(ws, row, 2, dos, date);
            }
            if (dirt != 1) worksheet_write_number(ws, row, 3, birth, date);
            // dirt 2 leaves sex blank and explains it in the last column; dirt 3 writes it in
            // lower case.
            if (dirt != 2) worksheet_write_string(ws, row, 4, dirt == 3 ? (female ? "f" : "m") : (female ? "F" : "M"), nullptr);
            if (dirt == 4) worksheet_write_string(ws, row, 5, std::to_string(drugs[d]).c_str(), nullptr);
            else worksheet_write_number(ws, row, 5, drugs[d], nullptr);
            if (dirt != 5) worksheet_write_number(ws, row, 6, pdds[d], nullptr);
            worksheet_write_number(ws, row, 7, mg, nullptr);
            worksheet_write_string(ws, row, 8, single ? "yes" : "no", nullptr);
            worksheet_write_number(ws, row, 9, mg, nullptr);
            worksheet_write_number(ws, row, 10, dos, date);
            // Coverage ends one cycle after the dispensing.
            worksheet_write_number(ws, row, 11, dos + cycle, date);
            worksheet_write_number(ws, row, 12, cycle, nullptr);
            worksheet_write_number(ws, row, 13, 0.8 + (rng() % 40) / 100.0, nullptr);
            worksheet_write_number(ws, row, 14, 0.7 + (rng() % 30) / 100.0, nullptr);
            worksheet_write_number(ws, row, 15, 100, nullptr);
            worksheet_write_number(ws, row, 16, n, nullptr);
            // Age and year are derived from serial day differences divided by 365.25 and
            // truncated.
            worksheet_write_number(ws, row, 17, static_cast<int>((dos - birth) / 365.25), nullptr);
            worksheet_write_number(ws, row, 18, 2018 + static_cast<int>((dos - base_2018) / 365.25), nullptr);
            worksheet_write_number(ws, row, 19, 1 + static_cast<int>(rng() % 12), nullptr);
            worksheet_write_number(ws, row, 20, cycle, nullptr);
            worksheet_write_number(ws, row, 21, static_cast<int>(rng() % 10), nullptr);
            worksheet_write_number(ws, row, 22, mg, nullptr);
            worksheet_write_number(ws, row, 23, drugs[d] * 2, nullptr);
            worksheet_write_number(ws, row, 24, mg / 2, nullptr);
            worksheet_write_string(ws, row, 25, molecules[d], nullptr);
            worksheet_write_number(ws, row, 26, k + 1, nullptr);
            worksheet_write_string(ws, row, 27, dirt < 90 ? "NO" : "SI", nullptr);
            // Equals the cycle length, 28, since mg is pdd times the cycle.
            worksheet_write_number(ws, row, 28, mg / pdds[d], nullptr);
            worksheet_write_number(ws, row, 29, single ? 1 : 0, nullptr);
            if (dirt == 2) worksheet_write_string(ws, row, 30, "sesso mancante", nullptr);
            // Now and then the same dispensing twice.
            if (dirt != 6) dos += cycle + static_cast<int>(rng() % 7);
        }
    }
    // Closing writes the file; any failure there gives status 1.
    return workbook_close(wb) == LXW_NO_ERROR ? 0 : 1;
}
