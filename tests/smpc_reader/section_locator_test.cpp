/*
 * Tests the section locators for SmPC headings such as 4.8 and 4.9. Each locator has a line-start
 * form and a keyword form that may stand anywhere. The tests also cover the page scan that finds
 * the pages holding section 4.8, the cut of the section text, and the search for the drug name
 * under the first numbered heading. A PageTextFn callback supplies each page's text by its 1-based
 * number, and a counter checks how many pages the scan reads.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "smpc_reader/section_locator.h"

using namespace corvane::smpc;

// The line-start form needs "4.8" or "4.8." at the very start of a line, then whitespace (newlines
// count) and an ASCII letter. The keyword form may appear anywhere but needs one of the section's
// words, in any case. Neither form matches when a digit or letter comes right before the number.
TEST(SectionLocator, HeadingForms) {
    struct Case {
        const char* text;
        bool line_start;
        bool keyword;
    } cases[] = {
        {"4.8 Effetti indesiderati", true, true},
        {"4.8. Effetti indesiderati", true, true},
        {"4.8\n\nUndesirable effects", true, false},  // line breaks are whitespace
        {"testo\n4.8\tReazioni avverse", true, true},
        {"vedere paragrafo 4.8 EFFETTI", false, true},  // keyword form anywhere, any case
        {"(vedere paragrafo 4.8)", false, false},
        {"4.8 è", false, false},                         // the letter must be ASCII
        {"4.8Effetti", false, false},                    // whitespace is required
        {"4.8.. Effetti", false, false},
        {"14.8 Effetti", false, false},                  // preceded by a digit
        {"a4.8 Effetti", false, false},
        {"448 Effetti", false, false},                   // the point is literal
        {" 4.8 Effetti", false, true},                   // not at the very start of the line
    };
    for (const auto& c : cases) {
        QString t = QString::fromUtf8(c.text);
        EXPECT_EQ(section_4_8().first_line_start(t) >= 0, c.line_start) << c.text;
        EXPECT_EQ(section_4_8().first_keyword(t) >= 0, c.keyword) << c.text;
        EXPECT_EQ(section_4_8().matches(t), c.line_start || c.keyword) << c.text;
    }
}

// The 5.1 keyword matches with or without the accent and in capitals, and "Farmacodinamiche"
// matches on its own. The 5.2 locator does not accept the 5.1 word.
TEST(SectionLocator, KeywordsOfEachSection) {
    struct Case {
        const SectionLocator& loc;
        const char* text;
        bool keyword;
    } cases[] = {
        {section_4_9(), "xx 4.9 Sovradosaggio", true},
        {section_4_9(), "xx 4.9 Effetti", false},
        {section_4_1(), "xx 4.1 Indicazioni terapeutiche", true},
        {section_4_2(), "xx 4.2 Posologia", true},
        {section_5_1(), "xx 5.1 Proprietà farmacodinamiche", true},
        {section_5_1(), "xx 5.1 PROPRIETÀ", true},
        {section_5_1(), "xx 5.1 Proprieta", true},
        {section_5_1(), "xx 5.1 Farmacodinamiche", true},
        {section_5_2(), "xx 5.2 Farmacocinetiche", true},
        {section_5_2(), "xx 5.2 Farmacodinamiche", false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.loc.first_keyword(QString::fromUtf8(c.text)) >= 0, c.keyword) << c.text;
}

// first_heading prefers a line-start match even when a keyword match comes earlier in the text.
// Failing that it returns the keyword position (5 here), and -1 when neither form is found.
TEST(SectionLocator, LineStartFormComesFirst) {
    QString text = "vedi 4.8 Reazioni\n4.8 Effetti indesiderati";
    EXPECT_EQ(section_4_8().first_heading(text), text.indexOf("4.8 Effetti"));
    EXPECT_EQ(section_4_8().first_heading("vedi 4.8 Reazioni"), 5);
    EXPECT_EQ(section_4_8().first_heading("niente"), -1);
}

namespace {

// Returns page n from the list. When given a counter, it counts each call, so the test can compare
// reads with scan.pages_read.
PageTextFn pages_of(const QStringList& pages, int* reads = nullptr) {
    return [pages, reads](int n) {
        if (reads) ++*reads;
        return pages.at(n - 1);
    };
}

}  // namespace

// The scan stops at the page where 4.9 follows 4.8 at a line start, and a 4.9 before any 4.8 does
// not end it. With no 4.9, the range runs to the page after the 4.8 page when there is one (2..3),
// and with no heading at all it is 1..1. The accumulated text is every page read, each followed by
// a newline.
TEST(SectionLocator, PageScan) {
    struct Case {
        const char* name;
        QStringList pages;
        int first, last, pages_read;
    } cases[] = {
        {"no 4.8 heading", {"a", "b", "c"}, 1, 1, 3},
        {"4.8 without 4.9", {"a", "4.8 Effetti", "b", "c"}, 2, 3, 4},
        {"4.8 without 4.9 on the last page", {"a", "4.8 Effetti"}, 2, 2, 2},
        {"4.8 and 4.9 on one page", {"a", "4.8 Effetti\n4.9 Sovradosaggio", "c"}, 2, 2, 2},
        {"4.8 on page 1, 4.9 on page 3", {"4.8 Effetti", "b", "4.9 Sovradosaggio", "d"}, 1, 3, 3},
        {"4.9 before 4.8 is no end", {"4.9 Sovradosaggio", "4.8 Effetti", "c", "d"}, 2, 3, 4},
        {"a later 4.8 moves the start", {"4.8 Effetti", "x 4.8 Reazioni", "c"}, 2, 3, 3},
    };
    for (const auto& c : cases) {
        int reads = 0;
        const int n = static_cast<int>(c.pages.size());
        PageScan scan = scan_section_4_8(n, pages_of(c.pages, &reads));
        PageRange r = table_pages(scan, n);
        EXPECT_EQ(r.first, c.first) << c.name;
        EXPECT_EQ(r.last, c.last) << c.name;
        EXPECT_EQ(scan.pages_read, c.pages_read) << c.name;
        EXPECT_EQ(reads, c.pages_read) << c.name;
        EXPECT_EQ(scan.accumulated, c.pages.mid(0, c.pages_read).join('\n') + '\n') << c.name;
    }
}

// The cut starts at the heading that first_heading picks and ends before the next 4.9 found at a
// line start. If there is no 4.8 heading, the whole text comes back.
TEST(SectionLocator, SectionCut) {
    struct Case {
        const char* text;
        const char* section;
    } cases[] = {
        {"intro\n4.8 Effetti\nnausea\n4.9 Sovradosaggio\naltro\n", "4.8 Effetti\nnausea\n"},
        {"intro\nvedi 4.8 Reazioni\nnausea\n", "4.8 Reazioni\nnausea\n"},  // keyword form
        {"intro\n4.8 Effetti\nvedi 4.9 Sovradosaggio\n", "4.8 Effetti\nvedi 4.9 Sovradosaggio\n"},  // 4.9 only at a line start
        {"solo testo\n", "solo testo\n"},  // no heading: everything
        {"(vedere 4.8)\n4.8 Effetti\nx\n", "4.8 Effetti\nx\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(cut_section_4_8(QString::fromUtf8(c.text)), QString::fromUtf8(c.section)) << c.text;
}

// Page 2 is searched before page 1, and an Italian heading wins over an English one. The name is
// the first line within five lines of the heading, trimmed; a line as short as "ab" is passed
// over.
TEST(SectionLocator, DrugName) {
    struct Case {
        const char* name;
        QStringList pages;
        std::optional<QString> drug;
    } cases[] = {
        {"page 2 first", {"1. DENOMINAZIONE DEL MEDICINALE\nUno", "1. Denominazione del medicinale\n\nab\n  Due 10 mg  "}, "Due 10 mg"},
        {"page 1 when page 2 has none", {"x\n1. DENOMINAZIONE DEL MEDICINALE\nUno", "altro"}, "Uno"},
        {"single page", {"1. DENOMINAZIONE DEL MEDICINALE\n\nNome"}, "Nome"},
        {"five lines at most", {"1. DENOMINAZIONE DEL MEDICINALE\na\nb\nc\nd\ne\nLontano"}, std::nullopt},
        {"fifth line counts", {"1. DENOMINAZIONE DEL MEDICINALE\na\nb\nc\nd\nVicino"}, "Vicino"},
        {"a later heading line may give it", {"1. DENOMINAZIONE DEL MEDICINALE\n\n\n\n\n\n1. DENOMINAZIONE DEL MEDICINALE\nNome"}, "Nome"},
        {"English product information", {"1. NAME OF THE MEDICINAL PRODUCT\n\nXenical 120 mg"}, "Xenical 120 mg"},
        {"Italian heading wins over an earlier English one",
         {"1. NAME OF THE MEDICINAL PRODUCT\nEnglish", "1. DENOMINAZIONE DEL MEDICINALE\nItaliano"}, "Italiano"},
        {"English heading without a name", {"1. NAME OF THE MEDICINAL PRODUCT\n\nab"}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(find_drug_name(static_cast<int>(c.pages.size()), pages_of(c.pages)), c.drug) << c.name;
}

// Counts code points rather than UTF-16 units, so the two-unit 𝛼 counts as one. Asking for more
// than the string holds returns the whole string.
TEST(SectionLocator, LeftCodePoints) {
    EXPECT_EQ(left_code_points(QString::fromUtf8("a𝛼bc"), 2), QString::fromUtf8("a𝛼"));
    EXPECT_EQ(left_code_points("abc", 10), "abc");
}
