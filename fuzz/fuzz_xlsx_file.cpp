// A whole xlsx file: the zip container, then every part through the reader, every sheet.
#include <cstddef>
#include <cstdint>

#include "data/read_error.h"
#include "data/workbook_file.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = corvane::fuzz::input_file(data, size, ".xlsx");
    try {
        corvane::read_workbook_file_all(path);
    } catch (const corvane::ReadError&) {
    }
    return 0;
}
