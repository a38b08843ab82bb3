// Corvane: the suite, or with --pdf-reader the SmPC reader in a process of its own.
#include <QApplication>

#include <cstdio>
#include <cstring>

#include "app/startup.h"
#include "common/program_files.h"

int main(int argc, char** argv) {
    // Answered before any window system is needed.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("corvane %s\n", corvane::program_version());
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    return corvane::run_program(app, QCoreApplication::arguments());
}
