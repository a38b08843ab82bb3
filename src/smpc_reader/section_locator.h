#pragma once
// Section headings of an SmPC ("RCP") in the text the PDF layer gives, page by page.
//
// A heading is recognised in two forms:
// - line-start form: a line that begins with the number ("4.8"), maybe one more point, one or
//   more whitespace characters (line breaks count), then an ASCII letter;
// - keyword form: the number not preceded by a word character, maybe one point, whitespace,
//   then one of the section's keywords, compared without regard to case.
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace corvane::smpc {

class SectionLocator {
public:
    // `keywords` are regular-expression fragments ("Propriet[àa]").
    SectionLocator(const QString& number, const QStringList& keywords);

    // Position of the first match in each form, -1 for none.
    qsizetype first_line_start(const QString& text) const;
    qsizetype first_keyword(const QString& text) const;
    // The line-start form first, failing that the keyword form.
    qsizetype first_heading(const QString& text) const;
    bool matches(const QString& text) const { return first_line_start(text) >= 0 || first_keyword(text) >= 0; }

private:
    QString line_start_pattern_;
    QString keyword_pattern_;
};

// The locators the reader uses.
const SectionLocator& section_4_1();  // "Indicazioni"
const SectionLocator& section_4_2();  // "Posologia"
const SectionLocator& section_4_8();  // "Effetti", "Reazioni"
const SectionLocator& section_4_9();  // "Sovradosaggio"
const SectionLocator& section_5_1();  // "Proprietà" / "Proprieta", "Farmacodinamiche"
const SectionLocator& section_5_2();  // "Proprietà" / "Proprieta", "Farmacocinetiche"

// Gives the text of page n (counted from 1), empty when the page has none.
using PageTextFn = std::function<QString(int)>;

// The drug name: on page 2, then page 1 (pages the document lacks are skipped), the first line
// holding "1. DENOMINAZIONE DEL MEDICINALE" once upper-cased; the name is the first of the up
// to five lines after it whose trimmed text is longer than two characters. Where no page holds
// the Italian heading, the English "1. NAME OF THE MEDICINAL PRODUCT" is looked for the same way.
std::optional<QString> find_drug_name(int page_count, const PageTextFn& page_text);

// The scan for section 4.8: which pages hold it, and the text read so far (each page followed
// by a line break; pages after the 4.9 heading are not read).
struct PageScan {
    int start_page = 1;
    int end_page = 1;
    bool start_seen = false;
    int pages_read = 0;
    QString accumulated;
};
PageScan scan_section_4_8(int page_count, const PageTextFn& page_text);

// The pages to search for tables: from the start page to the end page (the page after the start
// when no end was seen), never past the last page.
struct PageRange {
    int first = 1;
    int last = 1;
};
PageRange table_pages(const PageScan& scan, int page_count);

// Section 4.8 cut from the accumulated text: from its heading (line-start form, else keyword
// form) to the first line-start 4.9 heading after it; the whole text without a heading.
QString cut_section_4_8(const QString& accumulated);

// Python-like slicing: the first n characters (code points) of a text.
QString left_code_points(const QString& text, qsizetype n);

}  // namespace corvane::smpc
