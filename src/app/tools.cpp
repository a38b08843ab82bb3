#include "app/tools.h"

#include <QLabel>
#include <QVBoxLayout>

#include "registries/innovativi_app.h"
#include "registries/raz_e1_app.h"
#include "shell/tool_registry.h"

namespace corvane {

void register_all_tools() {
    register_tool("RazE1App", [](QWidget* window) -> ToolApp* { return new RazE1App(window); });
    register_tool("InnovativiApp", [](QWidget* window) -> ToolApp* { return new InnovativiApp(window); });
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
