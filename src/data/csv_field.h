#pragma once
// One field of comma-separated text as RFC 4180 writes it: quoted, with its quotes doubled, when
// it holds a comma, a quote or a line break; as it is otherwise.
#include <string>
#include <string_view>

namespace corvane {

std::string csv_field(std::string_view s);

}  // namespace corvane
