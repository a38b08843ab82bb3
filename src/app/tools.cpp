/*
 * Fills the tool registry with one factory per built-in tool and builds the SmPC reader.
 * register_all_tools gives register_tool a name string and a lambda; the lambda receives the
 * parent window, allocates the matching tool class with new, and returns the pointer. No tool is
 * created while registering, because each lambda runs only when it is called. The string is the
 * name the factory is registered under, so it has to stay identical to the name anyone asks for.
 */
#include "app/tools.h"

#include "analyses/ui/adherence_app.h"
#include "analyses/ui/cohort_app.h"
#include "analyses/ui/curva_app.h"
#include "analyses/ui/timeline_app.h"
#include "pharmacovigilance/ui/excel_processor_app.h"
#include "pharmacovigilance/ui/excel_processor_pt_app.h"
#include "pharmacovigilance/ui/ema_rwd_studies_app.h"
#include "pharmacovigilance/ui/ime_list_ema_app.h"
#include "prep/ui/excel_aggregator_app.h"
#include "prep/ui/excel_grouper_app.h"
#include "prep/ui/pseudo_app.h"
#include "registries/ui/innovativi_app.h"
#include "registries/ui/raz_e1_app.h"
#include "shell/tool_registry.h"
#include "smpc_reader/ui/pdf48_viewer_app.h"

namespace corvane {

void register_all_tools() {
    // Some lambdas declare ToolApp* as their return type and others return the concrete pointer
    // type. register_tool accepts both forms.
    register_tool("CurvaApp", [](QWidget* w) { return new CurvaApp(w); });
    register_tool("AdherenceApp", [](QWidget* w) -> ToolApp* { return new AdherenceApp(w); });
    register_tool("CohortApp", [](QWidget* w) -> ToolApp* { return new CohortApp(w); });
    register_tool("TimelineApp", [](QWidget* w) { return new TimelineApp(w); });
    register_tool("ExcelProcessorApp", [](QWidget* w) { return new ExcelProcessorApp(w); });
    register_tool("ExcelProcessorPTApp", [](QWidget* w) { return new ExcelProcessorPTApp(w); });
    register_tool("IMEListEMAApp", [](QWidget* w) -> ToolApp* { return new IMEListEMAApp(w); });
    register_tool("EMARWDStudiesApp", [](QWidget* w) -> ToolApp* { return new EMARWDStudiesApp(w); });
    register_tool("RazE1App", [](QWidget* window) -> ToolApp* { return new RazE1App(window); });
    register_tool("InnovativiApp", [](QWidget* window) -> ToolApp* { return new InnovativiApp(window); });
    register_tool("ExcelGrouperApp", [](QWidget* window) -> ToolApp* { return new ExcelGrouperApp(window); });
    register_tool("PseudoApp", [](QWidget* window) -> ToolApp* { return new PseudoApp(window); });
    register_tool("ExcelAggregatorApp", [](QWidget* window) -> ToolApp* { return new ExcelAggregatorApp(window); });
}

// Each call makes a new PDF48ViewerApp on window and returns it through the ToolApp interface that
// ReaderApp aliases.
ReaderApp* make_reader(QWidget* window) { return new smpc::ui::PDF48ViewerApp(window); }

}  // namespace corvane
