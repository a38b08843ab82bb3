#pragma once
// A colour for the file writers: red, green and blue from 0 to 255.
#include <cstdint>
#include <optional>
#include <string_view>

namespace corvane {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;

    constexpr std::uint32_t packed() const { return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b; }
    static constexpr Rgb from_packed(std::uint32_t v) {
        return Rgb{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
    }
    constexpr bool operator==(const Rgb&) const = default;
};

// "4472C4", "#4472c4": six hex digits with an optional "#". Nothing for anything else.
constexpr std::optional<Rgb> parse_hex_rgb(std::string_view s) {
    if (!s.empty() && s.front() == '#') s.remove_prefix(1);
    if (s.size() != 6) return std::nullopt;
    std::uint32_t v = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return std::nullopt;
        v = (v << 4) | static_cast<std::uint32_t>(d);
    }
    return Rgb::from_packed(v);
}

namespace rgb {
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
}  // namespace rgb

}  // namespace corvane
