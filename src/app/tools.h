#pragma once
// Every tool built into the program registers here, and the SmPC reader is made here.
#include <QWidget>

#include "common/tool_app.h"

namespace corvane {

using ReaderApp = ToolApp;

void register_all_tools();
// The SmPC reader (PDF48ViewerApp) built on the reader's top window.
ReaderApp* make_reader(QWidget* window);

}  // namespace corvane
