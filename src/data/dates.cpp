/*
 * Converts between calendar dates and milliseconds since 1970-01-01, reads date texts and Excel
 * serial day numbers into that count, and formats it back as text. Every conversion goes through
 * days_from_civil and civil_from_days, whose day 0 is 1970-01-01. day_number floors a time to its
 * day, so times before 1970 still land on the right date. parse_date_text reads the date part with
 * a small Scanner over the trimmed text and passes the rest to parse_time_rest.
 */
#include "data/dates.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace corvane {

// Gregorian rule: a year divisible by 4 is a leap year unless it is divisible by 100 and not by
// 400, so 2000 has 29 February and 1900 does not. Months outside 1..12 are refused before kDays is
// indexed.
bool valid_civil(int y, unsigned m, unsigned d) {
    if (m < 1 || m > 12 || d < 1) return false;
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    const unsigned last = (m == 2 && leap) ? 29 : kDays[m - 1];
    return d <= last;
}

// Howard Hinnant's days_from_civil / civil_from_days.
std::int64_t days_from_civil(int y, unsigned m, unsigned d) {
    // Years are counted from March so that the leap day ends a year, which puts January and
    // February in the previous year. The era is floored toward minus infinity for negative years;
    // 146097 is the number of days in 400 Gregorian years.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

CivilDate civil_from_days(std::int64_t z) {
    // Reverses days_from_civil: it splits the count into eras and a day of the era, then finds the
    // March-based year and day. Months 11 and 12 of that count are January and February, so they
    // raise the year by one.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return CivilDate{static_cast<int>(y + (m <= 2)), m, d};
}

std::int64_t make_datetime(int y, unsigned m, unsigned d, int h, int mi, int s, int ms) {
    return days_from_civil(y, m, d) * kMsPerDay + ((h * 60LL + mi) * 60LL + s) * 1000LL + ms;
}

std::int64_t day_number(std::int64_t ms) {
    // Division truncates toward zero, so a negative remainder means a time before midnight on a
    // day before 1970. For example, ms = -1 gives q = 0, which is lowered to -1, that is
    // 1969-12-31.
    std::int64_t q = ms / kMsPerDay;
    if (ms % kMsPerDay < 0) --q;
    return q;
}

namespace {

struct Scanner {
    std::string_view s;
    std::size_t i = 0;
    bool done() const { return i >= s.size(); }
    // Reads 1..max digits; returns -1 when there is none.
    int digits(int min, int max, int* count = nullptr) {
        int v = 0, n = 0;
        while (i < s.size() && n < max && std::isdigit(static_cast<unsigned char>(s[i]))) {
            v = v * 10 + (s[i] - '0');
            ++i;
            ++n;
        }
        if (count) *count = n;
        if (n < min) return -1;
        // Refuse longer runs of digits than allowed.
        if (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) return -1;
        return v;
    }
    bool eat(char c) {
        if (i < s.size() && s[i] == c) { ++i; return true; }
        return false;
    }
};

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Optional time part: [ T]HH:MM[:SS[.fff]]; returns milliseconds or -1 when malformed.
std::int64_t parse_time_rest(Scanner& sc) {
    // Text that ends after the date means midnight. Otherwise a 'T' or one or more spaces must
    // come first; the hour may have one digit, while minutes and seconds need two.
    if (sc.done()) return 0;
    if (!sc.eat('T')) {
        if (!sc.eat(' ')) return -1;
        while (sc.eat(' ')) {}
    }
    const int h = sc.digits(1, 2);
    if (h < 0 || h > 23 || !sc.eat(':')) return -1;
    const int mi = sc.digits(2, 2);
    if (mi < 0 || mi > 59) return -1;
    int s = 0, ms = 0;
    if (sc.eat(':')) {
        s = sc.digits(2, 2);
        if (s < 0 || s > 59) return -1;
        if (sc.eat('.')) {
            int n = 0;
            int frac = sc.digits(1, 9, &n);
            if (frac < 0) return -1;
            // Scales the fraction to milliseconds: '.5' gives n = 1 and frac 5, which becomes 500,
            // and '.123456' is cut to 123. A run of ten digits is refused inside digits.
            while (n > 3) { frac /= 10; --n; }
            while (n < 3) { frac *= 10; ++n; }
            ms = frac;
        }
    }
    if (!sc.done()) return -1;
    return ((h * 60LL + mi) * 60LL + s) * 1000LL + ms;
}

}  // namespace

std::optional<std::int64_t> parse_date_text(std::string_view text, DateOrder order) {
    Scanner sc{trim(text)};
    if (sc.s.empty()) return std::nullopt;
    int n1 = 0;
    // The length of the first number chooses the layout: four digits mean year first, while one or
    // two digits mean day and month come before a four-digit year.
    const int a = sc.digits(1, 4, &n1);
    if (a < 0 || sc.done()) return std::nullopt;
    const char sep = sc.s[sc.i];
    if (sep != '-' && sep != '/' && sep != '.') return std::nullopt;
    ++sc.i;
    int y, m, d;
    if (n1 == 4) {  // year first: yyyy-mm-dd or yyyy/mm/dd
        if (sep == '.') return std::nullopt;
        m = sc.digits(1, 2);
        if (m < 0 || !sc.eat(sep)) return std::nullopt;
        d = sc.digits(1, 2);
        if (d < 0) return std::nullopt;
        y = a;
        if (!valid_civil(y, m, d)) return std::nullopt;
    } else {
        if (n1 > 2) return std::nullopt;
        const int b = sc.digits(1, 2);
        if (b < 0 || !sc.eat(sep)) return std::nullopt;
        y = sc.digits(4, 4);
        if (y < 0) return std::nullopt;
        // Both readings are checked against the year. In month-first mode 13/02/2024 fails as
        // month 13 and falls back to 13 February, while 03/04/2024 is 4 March. Day-first mode
        // gives 3 April or nothing.
        const bool day_first_ok = valid_civil(y, b, a);
        const bool month_first_ok = valid_civil(y, a, b);
        if (order == DateOrder::DayFirst) {
            if (!day_first_ok) return std::nullopt;
            d = a; m = b;
        } else if (month_first_ok) {
            m = a; d = b;
        } else if (day_first_ok) {
            d = a; m = b;
        } else {
            return std::nullopt;
        }
    }
    const std::int64_t t = parse_time_rest(sc);
    if (t < 0) return std::nullopt;
    return days_from_civil(y, m, d) * kMsPerDay + t;
}

std::optional<std::int64_t> cell_to_datetime(const Cell& c, DateOrder order) {
    if (c.is_datetime()) return c.as_datetime();
    if (c.is_text()) return parse_date_text(c.as_text(), order);
    return std::nullopt;
}

std::int64_t excel_serial_to_ms(double serial, bool date1904) {
    std::int64_t base_days;
    if (date1904) {
        base_days = days_from_civil(1904, 1, 1);
    } else {
        base_days = days_from_civil(1899, 12, 30);
        // After this shift, serial 1 is 1900-01-01; without it, serial 61 is 1900-03-01. The
        // fractional part is the time of day, so 1.5 is noon on 1900-01-01.
        if (serial < 60) base_days += 1;
    }
    // Round to the millisecond so that 0.5 days is exactly noon.
    const double ms = std::round(serial * static_cast<double>(kMsPerDay));
    return base_days * kMsPerDay + static_cast<std::int64_t>(ms);
}

std::optional<double> ms_to_excel_serial(std::int64_t ms) {
    static const std::int64_t first = days_from_civil(1900, 1, 1) * kMsPerDay;
    static const std::int64_t end = days_from_civil(10000, 1, 1) * kMsPerDay;
    static const std::int64_t epoch = days_from_civil(1899, 12, 30) * kMsPerDay;
    if (ms < first || ms >= end) return std::nullopt;
    // For example, 1900-01-01 is two days after the epoch, so serial 2 is lowered to 1; 1900-03-01
    // gives 61, which stays as it is.
    double serial = static_cast<double>(ms - epoch) / static_cast<double>(kMsPerDay);
    // Before 1900-03-01 Excel counts one day less (its phantom 29 February 1900 comes later).
    if (serial < 61) serial -= 1;
    return serial;
}

std::string format_dd_mm_yyyy(std::int64_t ms, char sep) {
    const CivilDate c = civil_from_days(day_number(ms));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02u%c%02u%c%04d", c.day, sep, c.month, sep, c.year);
    return buf;
}

std::string format_iso_date(std::int64_t ms) {
    const CivilDate c = civil_from_days(day_number(ms));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", c.year, c.month, c.day);
    return buf;
}

std::string format_iso_datetime(std::int64_t ms, char sep) {
    const std::int64_t day = day_number(ms);
    const CivilDate c = civil_from_days(day);
    // Seconds into the day; this is never negative because day comes from day_number. Milliseconds
    // are dropped, not rounded.
    const std::int64_t rest = (ms - day * kMsPerDay) / 1000;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u%c%02d:%02d:%02d", c.year, c.month, c.day, sep,
                  static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60));
    return buf;
}

}  // namespace corvane
