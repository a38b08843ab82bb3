#pragma once
// Example inputs of the EMA list browsers, with invented content in the layout of EMA's own
// files: the IME list workbook (release date in A6, version in A10, headings on row 12, twenty
// styled empty heading cells after the last heading, styled empty rows after the data) and a
// CSV export of the RWD studies catalogue (UTF-8 with a byte-order mark, extra columns, headings
// in other cases and with blanks around them).
#include <cstddef>
#include <string>

namespace corvane::bench {

void write_ime_example(const std::string& path, std::size_t rows);
void write_rwd_studies_example(const std::string& path);

}  // namespace corvane::bench
