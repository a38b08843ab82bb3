#pragma once
// What the suite asks of the desktop: open a file with its default application, open a web
// address, start a program without waiting for it. Tests install a recording implementation.
#include <QString>
#include <QStringList>
#include <memory>

namespace corvane {

class Desktop {
public:
    virtual ~Desktop() = default;
    // Each returns an empty text on success, otherwise the error.
    virtual QString open_file(const QString& path) = 0;
    virtual QString open_url(const QString& url) = 0;
    virtual QString start_detached(const QString& program, const QStringList& arguments) = 0;
};

Desktop& desktop();
std::unique_ptr<Desktop> set_desktop(std::unique_ptr<Desktop> d);

}  // namespace corvane
