#include "app/tools.h"

#include "analyses/ui/curva_app.h"
#include "analyses/ui/timeline_app.h"
#include "pharmacovigilance/ui/excel_processor_app.h"
#include "pharmacovigilance/ui/excel_processor_pt_app.h"
#include "registries/ui/innovativi_app.h"
#include "registries/ui/raz_e1_app.h"
#include "shell/tool_registry.h"
#include "smpc_reader/ui/pdf48_viewer_app.h"

namespace corvane {

void register_all_tools() {
    register_tool("CurvaApp", [](QWidget* w) { return new CurvaApp(w); });
    register_tool("TimelineApp", [](QWidget* w) { return new TimelineApp(w); });
    register_tool("ExcelProcessorApp", [](QWidget* w) { return new ExcelProcessorApp(w); });
    register_tool("ExcelProcessorPTApp", [](QWidget* w) { return new ExcelProcessorPTApp(w); });
    register_tool("RazE1App", [](QWidget* window) -> ToolApp* { return new RazE1App(window); });
    register_tool("InnovativiApp", [](QWidget* window) -> ToolApp* { return new InnovativiApp(window); });
}

ReaderApp* make_reader(QWidget* window) { return new smpc::ui::PDF48ViewerApp(window); }

}  // namespace corvane
