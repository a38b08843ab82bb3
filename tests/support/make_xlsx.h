#pragma once
// Writes minimal xlsx workbooks for tests: one sheet, cells as inline strings or numbers.
#include <string>
#include <vector>

namespace corvane::test {

// Cells that read as numbers are written as numbers, "" is left out, everything else is text.
void write_test_xlsx(const std::string& path, const std::vector<std::vector<std::string>>& rows);
// A fresh folder under the system's temporary folder, removed at exit of the test process.
std::string temp_dir();

}  // namespace corvane::test
