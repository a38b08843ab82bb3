/*
 * Turns each cell of a table into an integer id over a list of distinct texts. texts_ and lower_
 * run in parallel, so id i indexes both, and slot 0 is reserved by the default constructor. Empty
 * cells get kMissing. Text cells are matched first by pool pointer, then by content, and other
 * cells by their text_form. So cells with equal text share one id, whichever column they are in.
 */
#include "registries/cell_texts.h"

#include <string_view>
#include <unordered_map>

#include "data/value_text.h"

namespace corvane {

namespace {

// Most registry texts are ASCII: lower-cased without a round trip through UTF-16.
std::string lower_text(std::string_view s) {
    // A single byte at or above 0x80 sends the whole text to the general lower-casing.
    for (unsigned char ch : s)
        if (ch >= 0x80) return to_lower(s);
    return to_lower_ascii(s);
}

}  // namespace

CellTexts::CellTexts() {
    texts_.emplace_back();
    lower_.emplace_back();
}

CellTexts::CellTexts(const Table& table) : CellTexts() {
    std::unordered_map<std::string_view, std::uint32_t> by_text;
    // Texts of one pool are interned: one lookup per distinct pointer.
    std::unordered_map<const std::string*, std::uint32_t> by_pointer;
    // New texts get the next id, starting at 1 because slot 0 is reserved. The map key is a view
    // of the stored copy.
    auto intern = [&](std::string_view s) -> std::uint32_t {
        const auto it = by_text.find(s);
        if (it != by_text.end()) return it->second;
        const auto id = static_cast<std::uint32_t>(texts_.size());
        texts_.emplace_back(s);
        lower_.push_back(lower_text(s));
        by_text.emplace(texts_.back(), id);
        return id;
    };
    // Sized from the pool with 1024 slots to spare for texts of non-text cells.
    by_text.reserve(table.pool()->size() + 1024);
    by_pointer.reserve(table.pool()->size() + 1024);
    ids_.resize(table.column_count());
    for (std::size_t c = 0; c < table.column_count(); ++c) {
        const auto& cells = table.column(c).cells;
        auto& ids = ids_[c];
        ids.resize(cells.size());
        for (std::size_t r = 0; r < cells.size(); ++r) {
            const Cell& cell = cells[r];
            if (cell.empty()) {
                ids[r] = kMissing;
            } else if (cell.is_text()) {
                // The placeholder 0 is replaced only on the first sight of a pointer, so repeated
                // pool entries skip hashing their text.
                auto [it, fresh] = by_pointer.try_emplace(cell.text_ptr(), 0);
                if (fresh) it->second = intern(cell.as_text());
                ids[r] = it->second;
            } else {
                // Non-text cells are formatted each time and interned by content, so one whose
                // text form equals a text cell's text gets the same id.
                ids[r] = intern(text_form(cell));
            }
        }
    }
}

}  // namespace corvane
