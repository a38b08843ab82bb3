#pragma once
// The folder where each kind of file dialog was last used, kept between sessions in the user's
// configuration folder (Corvane/cartelle.ini): opening workbooks, saving exports, choosing PDFs
// each start where the person left off the last time, instead of the working folder.
#include <QString>

namespace corvane {

// The kind of a file dialog: whether it opens or saves, and the file patterns of its filter
// ("Excel files (*.xlsx *.xls)" opened -> "open xlsx xls").
QString file_dialog_kind(bool save, const QString& filter);
// The folder to start in: the last one of this kind; else the last one of any kind; else the
// documents folder. A folder that no longer exists is skipped.
QString start_folder(const QString& kind);
// Remembers the folder of the chosen file for this kind.
void remember_folder(const QString& kind, const QString& chosen_file);

}  // namespace corvane
