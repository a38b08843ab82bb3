// An .xls file: the OLE2 container through libgsf, then the BIFF8 records of every sheet.
#include <cstddef>
#include <cstdint>

#include "data/read_error.h"
#include "data/xls_reader.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = corvane::fuzz::input_file(data, size, ".xls");
    try {
        corvane::read_xls_all(path);
    } catch (const corvane::ReadError&) {
    }
    return 0;
}
