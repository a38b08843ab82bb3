#include "smpc_reader/original_pdf_url.h"

#include <QFileInfo>

namespace corvane::smpc {

QString file_url_for_absolute_path(const QString& absolute_path) {
    QString path = absolute_path;
    path.replace('\\', '/');
    if (path.startsWith('/')) path.remove(0, 1);
    static const char hex[] = "0123456789ABCDEF";
    QString out = "file:///";
    for (unsigned char b : path.toUtf8()) {
        bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '_' || b == '.' ||
                     b == '-' || b == '~' || b == '/';
        if (plain) {
            out += QChar(b);
        } else {
            out += '%';
            // The high half of the byte comes first, then the low half: a space (0x20) becomes
            // %20, and é (bytes C3 A9) becomes %C3%A9.
            out += QChar(hex[b >> 4]);
            out += QChar(hex[b & 15]);
        }
    }
    return out;
}

QString original_pdf_url(const QString& path) {
    QString absolute = path;
    // A Windows path with a drive letter, or a network path, is absolute as it is, on any system.
    bool drive = path.size() >= 3 && path[0].isLetter() && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
    bool network = path.startsWith("\\\\") || path.startsWith("//");
    // Any other path is resolved against the current working folder.
    if (!drive && !network) absolute = QFileInfo(path).absoluteFilePath();
    return file_url_for_absolute_path(absolute);
}

}  // namespace corvane::smpc
