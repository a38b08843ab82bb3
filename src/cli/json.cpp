/*
 * Builds and serialises the Json variant. push() and set() need the value to already hold an array
 * or an object, and write() recurses through nested values into one string. Objects are vectors of
 * pairs, so fields print in insertion order, and set() on an existing key replaces its value in
 * place rather than moving it to the end.
 */
#include "cli/json.h"

#include <cmath>
#include <cstdio>

#include "data/value_text.h"

namespace corvane::cli {

Json& Json::push(Json v) {
    // std::get throws std::bad_variant_access when this value is not an array; set() behaves the
    // same for non-objects.
    std::get<Array>(v_).push_back(std::move(v));
    return *this;
}

Json& Json::set(const std::string& key, Json v) {
    auto& o = std::get<Object>(v_);
    // Linear search over the fields, which keeps the insertion order.
    for (auto& [k, val] : o)
        if (k == key) {
            val = std::move(v);
            return *this;
        }
    o.emplace_back(key, std::move(v));
    return *this;
}

namespace {
void write_string(std::string& out, const std::string& s) {
    out.push_back('"');
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
    }
    out.push_back('"');
}
}  // namespace

void Json::write(std::string& out) const {
    if (std::holds_alternative<std::nullptr_t>(v_)) {
        out += "null";
    } else if (auto* b = std::get_if<bool>(&v_)) {
        out += *b ? "true" : "false";
    } else if (auto* d = std::get_if<double>(&v_)) {
        // NaN and the infinities have no JSON form, so they print as null.
        out += std::isfinite(*d) ? number_text(*d) : "null";
    } else if (auto* s = std::get_if<std::string>(&v_)) {
        write_string(out, *s);
    } else if (auto* a = std::get_if<Array>(&v_)) {
        out.push_back('[');
        for (std::size_t i = 0; i < a->size(); ++i) {
            // Elements are separated by ", ", and object fields below use the same separator.
            if (i) out += ", ";
            (*a)[i].write(out);
        }
        out.push_back(']');
    } else if (auto* o = std::get_if<Object>(&v_)) {
        out.push_back('{');
        for (std::size_t i = 0; i < o->size(); ++i) {
            if (i) out += ", ";
            write_string(out, (*o)[i].first);
            out += ": ";
            (*o)[i].second.write(out);
        }
        out.push_back('}');
    }
}

std::string Json::dump() const {
    std::string out;
    write(out);
    return out;
}

}  // namespace corvane::cli
