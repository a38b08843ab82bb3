// The text parsers of dates and numbers, and the text form of what they give back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/dates.h"
#include "data/value_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (auto order : {corvane::DateOrder::DayFirst, corvane::DateOrder::MonthFirst})
        if (auto ms = corvane::parse_date_text(text, order)) {
            (void)corvane::text_form(corvane::Cell::datetime(*ms));
            (void)corvane::ms_to_excel_serial(*ms);
        }
    if (auto v = corvane::parse_number(text)) (void)corvane::text_form(corvane::Cell::number(*v));
    (void)corvane::parse_integer(text);
    return 0;
}
