#pragma once
// Reading a workbook on a worker thread: whether the single-delivery read filter applies is
// decided where the process-wide state lives (the thread that builds the reader); the reading
// itself may then run anywhere.
#include <stdexcept>
#include <string>

#include "data/table.h"

namespace corvane::prep {

// The file exists but this user may not read it.
class AccessDenied : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class WorkbookRead {
public:
    explicit WorkbookRead(std::string path);
    // read_workbook's result for the path: the first sheet, headers in row 1.
    Table operator()() const;

private:
    std::string path_;
    bool drop_single_delivery_;
};

// The file's size in MB (bytes / 1,048,576), 0 when unknown.
double file_size_mb(const std::string& path);

}  // namespace corvane::prep
