// corvane-cli: headless access to the suite's computations.
#include <exception>
#include <iostream>

#include "cli/command.h"
#include "common/program_files.h"

namespace {

void print_help() {
    std::cout << "Uso: corvane-cli COMANDO [OPZIONI]\n\nComandi:\n";
    for (const auto& c : corvane::cli::commands()) {
        std::cout << "  " << c.usage << "\n";
        if (!c.summary.empty()) std::cout << "      " << c.summary << "\n";
    }
    std::cout << "\nOgni comando stampa un oggetto JSON sullo standard output (table stampa un CSV); in caso di "
                 "errore scrive il messaggio sullo standard error ed esce con stato 1.\n"
                 "corvane-cli COMANDO --help mostra l'aiuto di un comando; corvane-cli --version la versione.\n";
}

}  // namespace

int main(int argc, char** argv) {
    // Unties iostreams from C stdio for faster output; C stdio writes would then no longer be
    // ordered with them.
    std::ios::sync_with_stdio(false);
    corvane::cli::Args args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        print_help();
        // Running with no arguments prints the help but exits with 1; an explicit --help or -h
        // exits with 0.
        return args.empty() ? 1 : 0;
    }
    if (args[0] == "--version") {
        std::cout << "corvane-cli " << corvane::program_version() << "\n";
        return 0;
    }
    // Lookup by exact name in registration order; with two commands of the same name, the first
    // one registered runs.
    for (const auto& c : corvane::cli::commands()) {
        if (c.name != args[0]) continue;
        corvane::cli::Args rest(args.begin() + 1, args.end());
        // A --help or -h anywhere after the command, even where an option expects a value, shows
        // that command's help instead of running it.
        for (const auto& a : rest)
            if (a == "--help" || a == "-h") {
                std::cout << "Uso: corvane-cli " << c.usage << "\n";
                if (!c.summary.empty()) std::cout << "\n" << c.summary << "\n";
                return 0;
            }
        try {
            return c.run(rest);
        } catch (const std::exception& e) {
            std::cerr << e.what() << "\n";
            return 1;
        }
    }
    std::cerr << "Comando sconosciuto: " << args[0] << "\n";
    // The full help follows the error on standard output, while the error itself goes to standard
    // error.
    print_help();
    return 1;
}
