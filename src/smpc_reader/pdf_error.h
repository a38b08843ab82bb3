#pragma once
#include <stdexcept>
#include <string>

namespace corvane::smpc {

// A PDF that cannot be opened or read; the message is shown to the user as it is.
class PdfError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace corvane::smpc
