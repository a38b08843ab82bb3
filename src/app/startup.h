#pragma once
#include <QStringList>

class QApplication;

namespace corvane {

// Start-up in both modes: the check of run-time components, the chart-writer note, the
// scrolled-frame guard, the process-wide state, then the suite or the reader. Returns the exit
// status.
int run_program(QApplication& app, const QStringList& arguments);
int run_suite(QApplication& app);
int run_reader(QApplication& app, const QStringList& arguments);

// Empty when every component the program loads at run time is present, else what is missing.
QString missing_runtime_component();

}  // namespace corvane
