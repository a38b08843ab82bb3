/*
 * Both functions trim blanks and allow ASCII digits, signs and a single separator, which may be a
 * comma or a point. Parsing also rejects text that mixes the two, then hands the text, with the
 * comma turned into a point, to parse_number.
 */
#include "common/typed_number.h"

#include "data/value_text.h"

namespace corvane {

namespace {
bool ascii_digit(QChar ch) { return ch.unicode() >= u'0' && ch.unicode() <= u'9'; }
}  // namespace

std::optional<double> parse_typed_number(const QString& text) {
    QString t = text.trimmed();
    if (t.contains(QLatin1Char(',')) && t.contains(QLatin1Char('.'))) return std::nullopt;
    // " 28,5 " becomes "28.5", while "1,000.5" was already rejected above.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.count(QLatin1Char('.')) > 1) return std::nullopt;
    for (const QChar ch : t)
        if (!ascii_digit(ch) && ch != QLatin1Char('.') && ch != QLatin1Char('-') && ch != QLatin1Char('+')) return std::nullopt;
    return parse_number(t.toStdString());
}

// A sign is allowed only as the first character here, and empty or sign-only text passes: "-," is
// accepted, "2-" is not.
bool typed_number_in_progress(const QString& text) {
    const QString t = text.trimmed();
    int separators = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar ch = t[i];
        if (ch == QLatin1Char(',') || ch == QLatin1Char('.')) ++separators;
        else if ((ch == QLatin1Char('-') || ch == QLatin1Char('+')) && i == 0) continue;
        else if (!ascii_digit(ch)) return false;
    }
    return separators <= 1;
}

}  // namespace corvane
