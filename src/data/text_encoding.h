#pragma once
// Conversions between UTF-8 and the Windows-1252 code page.
#include <string>
#include <string_view>

namespace corvane {

bool is_valid_utf8(std::string_view s);
// Bytes in Windows-1252 (a superset of Latin-1's printable range) to UTF-8.
std::string cp1252_to_utf8(std::string_view s);

}  // namespace corvane
