/*
 * Cleans SmPC text with a fixed sequence of regex removals and replacements: clean_smpc_text works
 * on a whole section, line by line, and deep_clean on a single table cell. Both strip leading list
 * markers with strip_list_marker. Each expression is compiled once per thread and kept in a cache
 * keyed by its pattern and case flag.
 */
#include "smpc_reader/smpc_cleaning.h"

#include <QRegularExpression>
#include <QStringList>

namespace corvane::smpc {

namespace {

// One compiled expression per pattern and thread (QRegularExpression is reentrant only).
const QRegularExpression& rx(const char* pattern, bool ignore_case = false) {
    thread_local QHash<QString, QRegularExpression> cache;
    // The suffix keeps the case-insensitive and case-sensitive compiles of the same pattern apart
    // in the cache.
    QString key = QString::fromUtf8(pattern) + (ignore_case ? "\x01i" : "");
    auto it = cache.find(key);
    if (it == cache.end()) {
        QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
        if (ignore_case) options |= QRegularExpression::CaseInsensitiveOption;
        it = cache.insert(key, QRegularExpression(QString::fromUtf8(pattern), options));
    }
    return *it;
}

bool single_digit(const QString& line) {
    const auto points = line.toUcs4();
    // Counting code points means "12" and "a" both fail; only one digit alone passes.
    return points.size() == 1 && QChar::isDigit(points[0]);
}

}  // namespace

QString strip_list_marker(const QString& line) {
    QString out = line;
    return out.remove(rx(R"(^[A-Za-z0-9][.)\s-]{1,2}\s+)"));
}

QString clean_smpc_text(const QString& input) {
    QString text = input;
    text.remove(rx(R"(pagina\s+\d+\s+di\s+\d+)", true));
    text.remove(rx(R"(\d+\s*/\s*\d+)"));
    // The class lists the consonants only, so a lone "e" stays and a lone "b" goes; with Unicode
    // properties "à" counts as a word character for the lookarounds.
    text.remove(rx(R"((?<!\w)[b-df-hj-np-tv-zB-DF-HJ-NP-TV-Z](?!\w))"));
    text.remove(rx(R"([.\-*•]{2,})"));

    QStringList kept;
    for (const QString& raw : text.split('\n')) {
        QString line = raw.trimmed();
        // Empty lines also go, since they have zero code points and are not a digit.
        if (line.toUcs4().size() <= 1 && !single_digit(line)) continue;
        kept.push_back(strip_list_marker(line));
    }
    text = kept.join('\n');

    // Each run becomes a single space, and the next line collapses any runs of spaces left.
    text.replace(rx(R"([^\x{0}-\x{7F}àèéìòùÀÈÉÌÒÙ]+)"), " ");
    text.replace(rx(" {2,}"), " ");
    return text.trimmed();
}

QString deep_clean(const std::optional<QString>& cell) {
    if (!cell || cell->isEmpty()) return {};
    QString text = QString(*cell).replace('\n', ' ').trimmed();
    // Leading symbols go before the marker check: "–1) Cefalea" loses "–", then "1) " as a marker,
    // leaving "Cefalea".
    text.remove(rx(R"(^[^\w\s]+)"));
    text = strip_list_marker(text);
    // Symbols such as "≥" are removed wherever they stand, not only at the start.
    text.remove(rx(R"([^\w\sàèéìòùÀÈÉÌÒÙ.,:;%\-()/])"));
    text.replace(rx(R"(\s+)"), " ");
    return text.trimmed();
}

}  // namespace corvane::smpc
