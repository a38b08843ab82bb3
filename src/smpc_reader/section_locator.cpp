/*
 * Finds where numbered SmPC section headings first occur in page text and uses the fixed 4.8 and
 * 4.9 locators to scan pages, choose the pages for table search and cut the section text out of
 * what was read. Each SectionLocator stores only pattern strings; the compiled expressions live in
 * a per-thread cache keyed by that text. scan_section_4_8 produces the PageScan that table_pages
 * and cut_section_4_8 then work on. find_drug_name reads the lines that follow the first-section
 * heading.
 */
#include "smpc_reader/section_locator.h"

namespace corvane::smpc {

namespace {

// Compiled patterns are kept per thread: QRegularExpression is reentrant, not thread-safe.
qsizetype first_match(const QString& pattern, QRegularExpression::PatternOptions options, const QString& text) {
    // The key is the pattern text alone; the line-start and keyword patterns always differ in text
    // ("^" versus a lookbehind), and each is always compiled with the options its single caller
    // passes.
    thread_local QHash<QString, QRegularExpression> cache;
    auto it = cache.find(pattern);
    if (it == cache.end()) it = cache.insert(pattern, QRegularExpression(pattern, options));
    QRegularExpressionMatch m = it->match(text);
    // The position is in UTF-16 units of the QString, not in code points.
    return m.hasMatch() ? m.capturedStart() : -1;
}

const auto kUnicode = QRegularExpression::UseUnicodePropertiesOption;

}  // namespace

SectionLocator::SectionLocator(const QString& number, const QStringList& keywords) {
    // Escaping makes the dot literal, so "4.8" cannot match "418".
    QString n = QRegularExpression::escape(number);
    // With MultilineOption "^" matches after any line break; "4.8.\nEffetti" matches because \s
    // includes the newline, but "4.81 Effetti" does not, since whitespace must follow the optional
    // point.
    line_start_pattern_ = "^" + n + "\\.?\\s+[A-Za-z]";
    // The lookbehind keeps "14.8 Effetti" from matching 4.8; keywords are joined unescaped, so
    // they may carry regex such as "Propriet[àa]".
    keyword_pattern_ = "(?<!\\w)" + n + "\\.?\\s+(?:" + keywords.join('|') + ")";
}

qsizetype SectionLocator::first_line_start(const QString& text) const {
    return first_match(line_start_pattern_, QRegularExpression::MultilineOption | kUnicode, text);
}

qsizetype SectionLocator::first_keyword(const QString& text) const {
    return first_match(keyword_pattern_, QRegularExpression::CaseInsensitiveOption | kUnicode, text);
}

qsizetype SectionLocator::first_heading(const QString& text) const {
    qsizetype at = first_line_start(text);
    // The line-start form wins even when a keyword match lies earlier in the text.
    return at >= 0 ? at : first_keyword(text);
}

const SectionLocator& section_4_1() {
    // The function-local static is built once, on first call; C++11 makes that initialisation
    // thread-safe.
    static const SectionLocator s("4.1", {"Indicazioni"});
    return s;
}
const SectionLocator& section_4_2() {
    static const SectionLocator s("4.2", {"Posologia"});
    return s;
}
const SectionLocator& section_4_8() {
    static const SectionLocator s("4.8", {"Effetti", "Reazioni"});
    return s;
}
const SectionLocator& section_4_9() {
    static const SectionLocator s("4.9", {"Sovradosaggio"});
    return s;
}
const SectionLocator& section_5_1() {
    static const SectionLocator s("5.1", {"Propriet[àa]", "Farmacodinamiche"});
    return s;
}
const SectionLocator& section_5_2() {
    static const SectionLocator s("5.2", {"Propriet[àa]", "Farmacocinetiche"});
    return s;
}

std::optional<QString> find_drug_name(int page_count, const PageTextFn& page_text) {
    // The Italian heading first; an English SmPC has only the English one.
    for (const char* heading : {"1. DENOMINAZIONE DEL MEDICINALE", "1. NAME OF THE MEDICINAL PRODUCT"}) {
        // Page 2 is tried before page 1 for each heading.
        for (int page : {2, 1}) {
            if (page > page_count) continue;
            const QStringList lines = page_text(page).split('\n');
            for (qsizetype i = 0; i < lines.size(); ++i) {
                // Upper-casing lets "1. Denominazione del medicinale" match the upper-case
                // heading.
                if (!lines[i].toUpper().contains(QLatin1String(heading))) continue;
                for (qsizetype j = i + 1; j < lines.size() && j <= i + 5; ++j) {
                    QString name = lines[j].trimmed();
                    // Lines are counted in code points, so a trimmed empty or two-character line
                    // is skipped; only lines i+1 to i+5 are tried.
                    if (name.toUcs4().size() > 2) return name;
                }
            }
        }
    }
    return std::nullopt;
}

PageScan scan_section_4_8(int page_count, const PageTextFn& page_text) {
    PageScan scan;
    // start_page is overwritten on every page matching 4.8, so it ends as the last such page up to
    // the end page; one page may hold both headings, giving start equal to end.
    for (int page = 1; page <= page_count; ++page) {
        QString text = page_text(page);
        scan.accumulated += text;
        scan.accumulated += '\n';
        scan.pages_read = page;
        if (section_4_8().matches(text)) {
            scan.start_page = page;
            scan.start_seen = true;
        }
        // A 4.9 heading on a page before any 4.8 heading is ignored.
        if (scan.start_seen && section_4_9().matches(text)) {
            scan.end_page = page;
            break;
        }
    }
    return scan;
}

PageRange table_pages(const PageScan& scan, int page_count) {
    PageRange r{scan.start_page, scan.end_page};
    // No end seen leaves end_page at 1; with start 5 this makes last 6, and with 5 pages the next
    // line clips it to 5.
    if (r.last < r.first) r.last = r.first + 1;
    // max(page_count, first) keeps last at or above first even when page_count is 0: first 1, last
    // 2 becomes min(2, 1) = 1.
    r.last = std::min(r.last, std::max(page_count, r.first));
    return r;
}

QString cut_section_4_8(const QString& accumulated) {
    qsizetype at = section_4_8().first_heading(accumulated);
    if (at < 0) return accumulated;
    QString section = accumulated.mid(at);
    // The 4.9 search runs only on the text after the 4.8 heading, and only its line-start form
    // ends the section.
    qsizetype end = section_4_9().first_line_start(section);
    if (end >= 0) section.truncate(end);
    return section;
}

QString left_code_points(const QString& text, qsizetype n) {
    qsizetype units = 0, points = 0;
    while (units < text.size() && points < n) {
        // A valid surrogate pair counts as one code point; a lone surrogate counts as one. For
        // "a😀b" and n = 2, units reaches 3 and "a😀" is returned.
        units += (text[units].isHighSurrogate() && units + 1 < text.size() && text[units + 1].isLowSurrogate()) ? 2 : 1;
        ++points;
    }
    return text.left(units);
}

}  // namespace corvane::smpc
