#pragma once
// Interned texts shared by the cells of one or more tables. A pool only grows; its strings
// never move, so cells may keep pointers to them for as long as the pool lives.
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace corvane {

class StringPool {
public:
    const std::string* intern(std::string_view s);
    std::size_t size() const { return strings_.size(); }

private:
    std::deque<std::string> strings_;
    std::unordered_map<std::string_view, const std::string*> index_;
};

using StringPoolPtr = std::shared_ptr<StringPool>;

}  // namespace corvane
