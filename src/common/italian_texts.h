#pragma once
// Qt's own texts (file dialogs, standard buttons, context menus) in Italian: Qt's translation
// catalogue "qtbase_it", installed with the system's Qt translations; and the Italian locale for
// what widgets format (dates, numbers in number fields).
class QCoreApplication;

namespace corvane {

// Sets the default locale to Italian, loads the catalogue and installs it on the application;
// false when the catalogue is missing (Qt's texts then stay English).
bool install_italian_qt_texts(QCoreApplication& app);

}  // namespace corvane
