// Writes the example inputs of the EMA list browsers (invented content, EMA's layout).
// Usage: make_ema_examples OUT_FOLDER [IME_ROWS]
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "ema_examples.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "uso: make_ema_examples CARTELLA [RIGHE_IME]\n");
        return 1;
    }
    const std::string folder = argv[1];
    const std::size_t rows = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 240;
    try {
        corvane::bench::write_ime_example(folder + "/ime_list_example.xlsx", rows);
        corvane::bench::write_rwd_studies_example(folder + "/rwd_studies_example.csv");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
