#pragma once
// Qt's own texts (file dialogs, standard buttons, context menus) in Italian: Qt's translation
// catalogue "qtbase_it", installed with the system's Qt translations.
class QCoreApplication;

namespace corvane {

// Loads the catalogue and installs it on the application; false when the catalogue is missing
// (Qt then speaks English, and nothing else changes).
bool install_italian_qt_texts(QCoreApplication& app);

}  // namespace corvane
