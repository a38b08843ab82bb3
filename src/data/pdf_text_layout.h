#pragma once
// Text of a PDF table cell: from UTF-8 to the Windows-1252 bytes the standard fonts show, and
// into lines that fit a width.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// UTF-8 to Windows-1252 (utf8_to_cp1252), tabs as spaces, line ends as "\n" (as spaces when
// `keep_line_breaks` is off), other control characters and soft hyphens dropped.
std::string pdf_cell_text(std::string_view utf8, bool keep_line_breaks);

// Breaks a text at its "\n" and at spaces into lines no wider than `max_width` as measured by
// `width`; a word wider than a whole line is broken between characters. Spaces where a line
// breaks are dropped. An empty text gives one empty line.
std::vector<std::string> wrap_lines(std::string_view text, double max_width,
                                    const std::function<double(std::string_view)>& width);

}  // namespace corvane
