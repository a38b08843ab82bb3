/*
 * Equality uses the union member that the shared kind selects, so NaN numbers never match; texts
 * match at once on the same pointer, otherwise by content.
 */
#include "data/cell.h"

namespace corvane {

bool Cell::operator==(const Cell& o) const {
    if (kind_ != o.kind_) return false;
    switch (kind_) {
        case Kind::Empty: return true;
        case Kind::Number: return num_ == o.num_;
        case Kind::DateTime: return ms_ == o.ms_;
        case Kind::Bool: return b_ == o.b_;
        case Kind::Text: return str_ == o.str_ || *str_ == *o.str_;
    }
    return false;
}

}  // namespace corvane
