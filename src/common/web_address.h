#pragma once
// Which texts the suite opens in the web browser: http and https addresses with a host, nothing
// else (a cell text that merely starts with "http", a file or a script address stays closed).
#include <QString>

namespace corvane {

bool is_web_address(const QString& text);

}  // namespace corvane
