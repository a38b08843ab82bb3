#pragma once
// The text of every cell of a table, as the registry tables show, search and sort it: each
// distinct text once (with its lower-case form), each cell an index into that list. Searching
// and sorting then work on distinct texts instead of on every cell.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "data/table.h"

namespace corvane {

class CellTexts {
public:
    // A missing cell: its text is the empty text, but it is not an empty text cell.
    static constexpr std::uint32_t kMissing = 0;

    CellTexts();
    explicit CellTexts(const Table& table);

    std::uint32_t id(std::size_t row, std::size_t col) const { return ids_[col][row]; }
    const std::vector<std::uint32_t>& column(std::size_t col) const { return ids_[col]; }
    const std::string& text(std::uint32_t id) const { return texts_[id]; }
    const std::string& lower(std::uint32_t id) const { return lower_[id]; }
    std::size_t distinct() const { return texts_.size(); }

private:
    std::vector<std::vector<std::uint32_t>> ids_;
    std::deque<std::string> texts_;
    std::deque<std::string> lower_;
};

}  // namespace corvane
