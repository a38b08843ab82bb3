#include "app/tools.h"

#include <QLabel>
#include <QVBoxLayout>

#include "shell/tool_registry.h"

namespace corvane {

void register_all_tools() {}

ReaderApp* make_reader(QWidget* window) {
    auto* layout = new QVBoxLayout(window);
    auto* label = new QLabel(QStringLiteral("Consulta RCP non ancora disponibile in questa versione."), window);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    window->resize(900, 600);
    return nullptr;
}

}  // namespace corvane
