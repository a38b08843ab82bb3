// Reads a workbook (xlsx or xls) with the suite's reader alone, several times, and prints the
// best time of one read: the reader's own cost, without what a command does with the table.
// Usage: read_workbook FILE [RUNS]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "data/workbook_file.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: read_workbook FILE [RUNS]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    double best = 1e300;
    std::size_t rows = 0, cols = 0;
    try {
        for (int i = 0; i < runs; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            const corvane::Table t = corvane::read_workbook_file(argv[1]);
            const std::chrono::duration<double> dt = std::chrono::steady_clock::now() - t0;
            if (dt.count() < best) best = dt.count();
            rows = t.row_count();
            cols = t.column_count();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("%.3f %zu %zu\n", best, rows, cols);
    return 0;
}
