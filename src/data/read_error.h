#pragma once
#include <stdexcept>
#include <string>

namespace corvane {

// A file that cannot be read; the message is shown to the user as it is.
class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace corvane
