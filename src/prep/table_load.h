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

// The tools whose windows read a workbook the user picks, each with its own failure box.
enum class ReadingTool { Grouper, Pseudo, Aggregator };

// The text of the box `tool` shows when the workbook at `path` cannot be read:
// "Impossibile leggere il file:\n{error}" (grouper), "Impossibile leggere il file.\n{error}"
// (pseudonymisation), "Impossibile caricare il file: {error}" (two tables; for a file this user
// may not read, the path and the hint that Excel may hold it open).
std::string read_failure_text(ReadingTool tool, const std::string& path, const std::exception& error);

// Reads `path` as WorkbookRead does, at once; a failure becomes a std::runtime_error whose message
// is the tool's box text (what the command line prints).
Table read_for_tool(ReadingTool tool, const std::string& path);

// The file's size in MB (bytes / 1,048,576), 0 when unknown.
double file_size_mb(const std::string& path);

}  // namespace corvane::prep
