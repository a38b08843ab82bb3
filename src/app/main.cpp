// Corvane: the suite, or with --pdf-reader the SmPC reader in a process of its own.
#include <QApplication>

#include "app/startup.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    return corvane::run_program(app, QCoreApplication::arguments());
}
