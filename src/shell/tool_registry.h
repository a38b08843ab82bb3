#pragma once
// The tools the launcher can open, by class name. Each tool registers its factory once at
// start-up (src/app/tools.cpp).
#include <QWidget>
#include <functional>
#include <string>

#include "common/tool_app.h"

namespace corvane {

using ToolFactory = std::function<ToolApp*(QWidget* window)>;

void register_tool(const std::string& name, ToolFactory factory);
// Nullptr when no tool of that name is built into this program.
const ToolFactory* find_tool(const std::string& name);

}  // namespace corvane
