#pragma once
// The address handed to the system's default handler to show the whole original PDF.
#include <QString>

namespace corvane::smpc {

// "file:///" and the absolute path with backslashes turned into "/", percent-encoded (UTF-8)
// except letters, digits and _ . - ~ / — a drive letter's colon is written "%3A":
// C:\RCP\a b.pdf gives file:///C%3A/RCP/a%20b.pdf. A POSIX path already begins with "/",
// which then is not doubled: /tmp/a.pdf gives file:///tmp/a.pdf.
QString original_pdf_url(const QString& path);

// The same for a path taken as already absolute (no look-up in the file system).
QString file_url_for_absolute_path(const QString& absolute_path);

}  // namespace corvane::smpc
