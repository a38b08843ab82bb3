#pragma once
// The sidebar's operations: tool windows, the SmPC reader process, StatsDirect, the evidence
// search, the manuals and the disclaimer.
#include <QString>
#include <QWidget>

namespace corvane {

// Opens the tool registered as `tool` in a child window of the main window. Returns the window
// (nullptr when nothing opened).
QWidget* open_app(const std::string& tool, const QString& title, bool use_universal_file = false);
void launch_pdf_reader_v1();
void launch_stats_direct();
void cerca_evidenze_cmd();
void open_structure_pdf();
void open_user_manual_pdf();
void show_disclaimer();

}  // namespace corvane
