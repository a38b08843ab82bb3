// CSV text: records, quoting, encodings (UTF-8, the Windows-1252 fallback, UTF-16), types.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/csv_reader.h"
#include "data/read_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    corvane::CsvOptions options;
    // Options follow the input length, so one corpus tries both separators, no header row and
    // forced UTF-8; e.g. size 15 gives ';', no header and UTF-8.
    options.separator = size % 2 ? ';' : ',';
    if (size % 3 == 0) options.header_row = std::nullopt;
    if (size % 5 == 0) options.encoding = corvane::CsvEncoding::Utf8;
    try {
        // ReadError is the failure the reader documents; any other exception leaves the target and
        // is reported by the fuzzer.
        corvane::parse_csv_text(text, options);
    } catch (const corvane::ReadError&) {
    }
    return 0;
}
