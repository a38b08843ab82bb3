#pragma once
// A check that stops a data-preparation operation: the box it shows (kind, title, text).
// Windows show it as it is; corvane-cli prints its text and exits 1.
#include <stdexcept>
#include <string>

namespace corvane::prep {

enum class BoxTone { Information, Warning, Error };

class StopError : public std::runtime_error {
public:
    StopError(BoxTone tone, std::string title, const std::string& text)
        : std::runtime_error(text), tone_(tone), title_(std::move(title)) {}
    BoxTone tone() const { return tone_; }
    const std::string& title() const { return title_; }

private:
    BoxTone tone_;
    std::string title_;
};

// A box that informs and lets the operation go on.
struct Notice {
    BoxTone tone;
    std::string title;
    std::string text;
};

}  // namespace corvane::prep
