#pragma once
// A number as a person types it into a prompt: the decimal separator may be a comma
// ("28,5", as Italian writes it) or a point ("28.5"); blanks around are allowed. There is no
// thousands separator, so "1.000" is one.
#include <optional>
#include <QString>

namespace corvane {

std::optional<double> parse_typed_number(const QString& text);

// True for a text that could still become a number by typing more ("", "-", "28,"):
// what a number field accepts while the person is typing.
bool typed_number_in_progress(const QString& text);

}  // namespace corvane
