/*
 * Builds a reader that settles at construction whether single-delivery rows are dropped, then
 * reads the workbook only when called and turns a permission failure into AccessDenied.
 * read_for_tool runs that reader at once and rethrows any failure as std::runtime_error carrying
 * the text read_failure_text picks for the tool; file_size_mb is independent and never throws.
 */
#include "prep/table_load.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>

#include "data/workbook_file.h"
#include "dataset/read_workbook.h"

namespace corvane::prep {

WorkbookRead::WorkbookRead(std::string path)
    : path_(std::move(path)), drop_single_delivery_(single_delivery_filter_applies(path_)) {}

Table WorkbookRead::operator()() const {
    // Only EACCES counts as denial; a missing file or any other errno falls through, so
    // read_workbook_file reports the problem with its own message.
    if (::access(path_.c_str(), R_OK) != 0 && errno == EACCES) throw AccessDenied(path_);
    Table t = read_workbook_file(path_);
    return drop_single_delivery_ ? drop_single_delivery_rows(t) : t;
}

std::string read_failure_text(ReadingTool tool, const std::string& path, const std::exception& error) {
    switch (tool) {
        case ReadingTool::Grouper: return std::string("Impossibile leggere il file:\n") + error.what();
        case ReadingTool::Pseudo: return std::string("Impossibile leggere il file.\n") + error.what();
        case ReadingTool::Aggregator:
            if (dynamic_cast<const AccessDenied*>(&error))
                return "Impossibile leggere il file:\n" + path + "\n\nIl file potrebbe essere aperto in Excel. Chiudilo e riprova.";
            return std::string("Impossibile caricare il file: ") + error.what();
    }
    // Reached only when `tool` holds a value outside the three enumerators; the error's message is
    // then returned bare.
    return error.what();
}

Table read_for_tool(ReadingTool tool, const std::string& path) {
    try {
        return WorkbookRead(path)();
    } catch (const std::exception& e) {
        throw std::runtime_error(read_failure_text(tool, path, e));
    }
}

double file_size_mb(const std::string& path) {
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(path, ec);
    // Example: 2,097,152 bytes gives 2.0; a missing or unreadable path sets ec and gives 0.0, so a
    // size limit compared against it is never exceeded.
    return ec ? 0.0 : static_cast<double>(bytes) / 1048576.0;
}

}  // namespace corvane::prep
