#include "app/tools.h"

#include <QLabel>
#include <QVBoxLayout>

#include "analyses/curva_app.h"
#include "pharmacovigilance/excel_processor_app.h"
#include "pharmacovigilance/excel_processor_pt_app.h"
#include "shell/tool_registry.h"

namespace corvane {

void register_all_tools() {
    register_tool("CurvaApp", [](QWidget* w) { return new CurvaApp(w); });
    register_tool("ExcelProcessorApp", [](QWidget* w) { return new ExcelProcessorApp(w); });
    register_tool("ExcelProcessorPTApp", [](QWidget* w) { return new ExcelProcessorPTApp(w); });
}

ReaderApp* make_reader(QWidget* window) {
    auto* layout = new QVBoxLayout(window);
    auto* label = new QLabel(QStringLiteral("Consulta RCP non ancora disponibile in questa versione."), window);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    window->resize(900, 600);
    return nullptr;
}

}  // namespace corvane
