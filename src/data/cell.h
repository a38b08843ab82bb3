#pragma once
// One value of a table: empty, number, text, date-time or boolean, in 16 bytes.
// Texts point into the string pool of the table that made them (see string_pool.h).
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

struct PooledString;  // an interned text, owned by a StringPool

class Cell {
public:
    enum class Kind : std::uint8_t { Empty, Number, Text, DateTime, Bool };

    Cell() = default;
    static Cell number(double v) { Cell c; c.kind_ = Kind::Number; c.num_ = v; return c; }
    // Milliseconds since 1970-01-01T00:00:00 (naive local date-time, no zone).
    static Cell datetime(std::int64_t ms) { Cell c; c.kind_ = Kind::DateTime; c.ms_ = ms; return c; }
    static Cell boolean(bool v) { Cell c; c.kind_ = Kind::Bool; c.b_ = v; return c; }
    static Cell text(const std::string* interned) { Cell c; c.kind_ = Kind::Text; c.str_ = interned; return c; }

    Kind kind() const { return kind_; }
    bool empty() const { return kind_ == Kind::Empty; }
    bool is_number() const { return kind_ == Kind::Number; }
    bool is_text() const { return kind_ == Kind::Text; }
    bool is_datetime() const { return kind_ == Kind::DateTime; }
    bool is_bool() const { return kind_ == Kind::Bool; }

    double as_number() const { return num_; }
    std::int64_t as_datetime() const { return ms_; }
    bool as_bool() const { return b_; }
    std::string_view as_text() const { return *str_; }
    const std::string* text_ptr() const { return str_; }

    // Same kind and same value (texts compare by content).
    bool operator==(const Cell& o) const;

private:
    union {
        double num_;
        std::int64_t ms_;
        bool b_;
        const std::string* str_ = nullptr;
    };
    Kind kind_ = Kind::Empty;
};

static_assert(sizeof(Cell) <= 16, "a cell stays small");

}  // namespace corvane
