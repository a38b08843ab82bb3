/*
 * Narrows the registry rows by the search text, the filter records and the origin choice.
 * filter_rows starts from every row index and narrows that list stage by stage, compacting it in
 * place so table order is kept. The text tests look up each cell's id in CellTexts and go through
 * MemoTest, so each distinct lower-cased text is tested at most once per stage. chip_text and
 * effective_search give the texts the filter bar shows and uses.
 */
#include "registries/registry_filter.h"

#include <cstdint>
#include <functional>

#include "data/text_encoding.h"
#include "data/value_text.h"
#include "registries/registry_profile.h"

namespace corvane {

namespace {

// A test on distinct texts, each text tested at most once.
class MemoTest {
public:
    // One memo byte per distinct text: -1 means not yet tested, 0 means failed, 1 means passed.
    // Ids must come from the same CellTexts that sized the memo.
    MemoTest(const CellTexts& texts, std::function<bool(const std::string& lower)> test)
        : texts_(texts), test_(std::move(test)), memo_(texts.distinct(), -1) {}
    bool operator()(std::uint32_t id) {
        auto& m = memo_[id];
        if (m < 0) m = test_(texts_.lower(id)) ? 1 : 0;
        return m == 1;
    }

private:
    const CellTexts& texts_;
    std::function<bool(const std::string&)> test_;
    std::vector<std::int8_t> memo_;
};

// Keeps the rows in which one of `cols` passes the test.
void keep_rows(std::vector<std::size_t>& rows, const CellTexts& texts, const std::vector<std::size_t>& cols, MemoTest& test) {
    // `out` never passes the index being read, so writing rows[out] never overwrites a row that is
    // still to be checked. The first column that passes keeps the row.
    std::size_t out = 0;
    for (std::size_t r : rows) {
        bool hit = false;
        for (std::size_t c : cols)
            if (test(texts.id(r, c))) {
                hit = true;
                break;
            }
        if (hit) rows[out++] = r;
    }
    rows.resize(out);
}

}  // namespace

std::string chip_text(const FilterRecord& f) {
    const std::string where = f.column ? " in '" + *f.column + "'" : std::string();
    if (f.type == FilterRecord::Type::Exact) return "'" + f.value + "'" + where;
    return "contiene '" + f.value + "'" + where;
}

std::optional<std::string> effective_search(std::string_view search) {
    std::string s = trim(to_lower(search));
    // Counts code points, not bytes. "ab" gives no search, "abc" applies, and "àb", which is 3
    // bytes in UTF-8 but 2 code points, gives no search.
    if (utf8_code_points(s) < 3) return std::nullopt;
    return s;
}

std::vector<std::size_t> filter_rows(const Table& table, const CellTexts& texts, std::string_view search,
                                     const std::vector<FilterRecord>& filters, std::string_view origin) {
    std::vector<std::size_t> rows(table.row_count());
    for (std::size_t r = 0; r < rows.size(); ++r) rows[r] = r;
    std::vector<std::size_t> all_cols(table.column_count());
    for (std::size_t c = 0; c < all_cols.size(); ++c) all_cols[c] = c;

    if (const auto needle = effective_search(search)) {
        MemoTest test(texts, [&](const std::string& lower) { return lower.find(*needle) != std::string::npos; });
        keep_rows(rows, texts, all_cols, test);
    }
    // Every record must pass, one stage per record. The record's value is lower-cased to match the
    // lower-cased cell texts.
    for (const auto& f : filters) {
        const std::string value = to_lower(f.value);
        MemoTest test(texts, [&](const std::string& lower) {
            return f.type == FilterRecord::Type::Exact ? lower == value : lower.find(value) != std::string::npos;
        });
        // A record naming a column the table lacks falls back to searching every column.
        std::optional<std::size_t> col = f.column ? table.find(*f.column) : std::nullopt;
        keep_rows(rows, texts, col ? std::vector<std::size_t>{*col} : all_cols, test);
    }
    // The origin is compared exactly, without lower-casing, against the cell's original text.
    // Missing cells never match, and a table without `Origine` yields no rows.
    if (origin != kAllOrigins) {
        const auto col = table.find(kOriginColumn);
        if (!col) return {};
        std::size_t out = 0;
        for (std::size_t r : rows)
            if (texts.id(r, *col) != CellTexts::kMissing && texts.text(texts.id(r, *col)) == origin) rows[out++] = r;
        rows.resize(out);
    }
    return rows;
}

}  // namespace corvane
