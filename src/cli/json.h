#pragma once
// A small JSON value that keeps the order of object fields, for corvane-cli's output.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace corvane::cli {

class Json {
public:
    using Array = std::vector<Json>;
    using Object = std::vector<std::pair<std::string, Json>>;

    Json() : v_(nullptr) {}
    Json(std::nullptr_t) : v_(nullptr) {}
    Json(bool b) : v_(b) {}
    Json(int i) : v_(static_cast<double>(i)) {}
    Json(long i) : v_(static_cast<double>(i)) {}
    Json(long long i) : v_(static_cast<double>(i)) {}
    Json(unsigned long i) : v_(static_cast<double>(i)) {}
    Json(double d) : v_(d) {}
    Json(const char* s) : v_(std::string(s)) {}
    Json(std::string s) : v_(std::move(s)) {}
    Json(Array a) : v_(std::move(a)) {}
    Json(Object o) : v_(std::move(o)) {}

    static Json array() { return Json(Array{}); }
    static Json object() { return Json(Object{}); }
    // Appends to an array, or sets a field of an object (in insertion order).
    Json& push(Json v);
    Json& set(const std::string& key, Json v);

    std::string dump() const;

private:
    void write(std::string& out) const;
    std::variant<std::nullptr_t, bool, double, std::string, Array, Object> v_;
};

// A value that may be absent: null when it is.
template <typename T>
Json or_null(const std::optional<T>& v) {
    return v ? Json(*v) : Json();
}

}  // namespace corvane::cli
