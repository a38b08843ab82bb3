#pragma once
// RFC 4180 comma-separated text: quoted fields, doubled quotes, line breaks inside quotes,
// CRLF or LF line ends. UTF-8 with or without a byte-order mark; in the Latin-1 fallback mode
// a file that is not valid UTF-8 is read as Windows-1252/Latin-1.
#include <string>

#include "data/read_options.h"
#include "data/table.h"

namespace corvane {

enum class CsvEncoding { Utf8, Utf8ThenLatin1 };

struct CsvOptions {
    char separator = ',';
    CsvEncoding encoding = CsvEncoding::Utf8ThenLatin1;
    std::optional<int> header_row = 1;
    std::optional<std::size_t> nrows;
    // False: every field is a text exactly as written ("007" stays "007").
    bool typed_numbers = true;
};

// A column whose every non-empty field reads as a decimal number holds numbers (unless
// typed_numbers is off); any other column holds texts as written. Empty fields are missing.
Table read_csv(const std::string& path, const CsvOptions& options = {});
Table parse_csv_text(std::string text, const CsvOptions& options = {});

}  // namespace corvane
