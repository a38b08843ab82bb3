/*
 * Tests PdfDocument on fixture PDFs and on files built with mini_pdf. Unreadable input must raise
 * PdfError with a recognisable message. Pages are numbered from 1, and out-of-range numbers throw.
 * Characters and rulings come back in page coordinates with y growing downwards. Thin strokes and
 * fills are recognised as rulings. A document must stay on the thread that opened it, and damaged
 * copies of a real file either open or throw PdfError.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "support/odd_paths.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <thread>

#include "mini_pdf.h"
#include "smpc_reader/pdf_document.h"
#include "smpc_reader/text_lines.h"

using namespace corvane::smpc;
using corvane::smpc::testing::mini_pdf;
using corvane::smpc::testing::write_file;

namespace {

// CORVANE_FIXTURES must be a string literal, because it is joined to "/pdf/" at compile time.
const std::string kPdfDir = CORVANE_FIXTURES "/pdf/";

std::vector<std::string> lines_of(const PdfDocument& doc, int page) { return text_lines(doc.page(page).chars); }

bool has_line(const std::vector<std::string>& lines, const std::string& wanted) {
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

}  // namespace

// Every case must throw PdfError; a document that opens is reported as a failure, with its page
// count.
TEST(PdfDocument, BrokenFilesGiveAClearError) {
    QTemporaryDir dir{corvane::test::odd_temp_template()};
    const std::string empty = dir.filePath("empty.pdf").toStdString();
    // A zero-byte file must give the same message as a file that is not a PDF.
    write_file(empty, "");
    struct Case {
        std::string path;
        std::string message_part;
    } cases[] = {
        {kPdfDir + "not_a_pdf.pdf", "non è un PDF valido"},
        {kPdfDir + "truncated.pdf", "non contiene pagine leggibili"},
        // One page, in a page tree that claims 2,147,483,647 of them.
        {kPdfDir + "huge_page_count.pdf", "non contiene pagine leggibili (PDF danneggiato o incompleto)"},
        {empty, "non è un PDF valido"},
        {kPdfDir + "missing.pdf", "Impossibile aprire il file \"missing.pdf\""},
    };
    for (const auto& c : cases) {
        try {
            PdfDocument doc(c.path);
            ADD_FAILURE() << c.path << " opened with " << doc.page_count() << " pages";
        } catch (const PdfError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
        }
    }
}

TEST(PdfDocument, ReadsPagesAsPrintedLines) {
    PdfDocument doc(kPdfDir + "smpc_it_sample.pdf");
    ASSERT_EQ(doc.page_count(), 7);
    // Number and title of a heading are separate text blocks with a tab stop between them.
    EXPECT_TRUE(has_line(lines_of(doc, 1), "1. DENOMINAZIONE DEL MEDICINALE"));
    auto p3 = lines_of(doc, 3);
    EXPECT_TRUE(has_line(p3, "4.8 Effetti indesiderati"));
    EXPECT_TRUE(has_line(p3, "Pagina 3 di 7"));
    EXPECT_TRUE(has_line(lines_of(doc, 4), "4.9 Sovradosaggio"));
    // The sample has 7 pages numbered from 1, so both 0 and 8 are out of range.
    EXPECT_THROW(doc.page(0), PdfError);
    EXPECT_THROW(doc.page(8), PdfError);
}

TEST(PdfDocument, CharactersAndRulingsAreInPageCoordinates) {
    PdfDocument doc(kPdfDir + "smpc_it_sample.pdf");
    PdfPage page = doc.page(3);
    EXPECT_EQ(page.number, 3);
    ASSERT_FALSE(page.chars.empty());
    ASSERT_FALSE(page.rulings.empty());
    for (const PdfChar& c : page.chars) {
        // top <= bottom holds because y is measured downwards from the top of the page.
        EXPECT_LE(c.box.x0, c.box.x1);
        EXPECT_LE(c.box.top, c.box.bottom);
        EXPECT_GE(c.box.centre_x(), 0);
        EXPECT_LE(c.box.centre_x(), page.width);
        EXPECT_GE(c.box.centre_y(), 0);
        EXPECT_LE(c.box.centre_y(), page.height);
    }
    for (const RulingLine& r : page.rulings) {
        // A horizontal ruling has zero height and a vertical one has zero width; there are no
        // other kinds.
        EXPECT_TRUE(r.horizontal ? r.top == r.bottom : r.x0 == r.x1);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.bottom, page.height);
    }
    // page_text_only must return no rulings, even for page 3, which has them.
    EXPECT_TRUE(doc.page_text_only(3).rulings.empty());
}

// Lines drawn as stroked segments and as thin filled rectangles both count, with the y axis
// turned to grow downwards from the top of the page; thick fills and diagonals do not.
TEST(PdfDocument, FindsStrokedAndFilledRulings) {
    // Page height is mini_pdf's default 842. Traced: the stroke at y 742 gives top 842 - 742 =
    // 100. The vertical from y 500 to 600 gives top 242 and bottom 342. The 0.5-high fill at y 400
    // is placed at its centre line, 842 - 400.25. The 0.6-wide fill at x 400 is placed at x 400.3.
    QTemporaryDir dir{corvane::test::odd_temp_template()};
    const std::string path = dir.filePath("rulings.pdf").toStdString();
    write_file(path, mini_pdf({"0.5 w 100 742 m 300 742 l S\n"   // stroked, y = 100 from the top
                               "150 500 m 150 600 l S\n"        // stroked vertical
                               "100 400 200 0.5 re f\n"         // thin filled: a horizontal line
                               "400 300 0.6 150 re f\n"         // thin filled: a vertical line
                               "100 100 50 50 re f\n"           // a filled square: no line
                               "10 10 m 60 60 l S\n"            // diagonal: no line
                               "300 200 100 50 re S\n"}));      // stroked rectangle: four lines
    PdfDocument doc(path);
    PdfPage page = doc.page(1);
    // Four single lines plus the four sides of the stroked rectangle make 8; the square and the
    // diagonal add none. The first four keep drawing order.
    ASSERT_EQ(page.rulings.size(), 8u);
    const RulingLine& first = page.rulings[0];
    EXPECT_TRUE(first.horizontal);
    EXPECT_NEAR(first.top, 100, 0.01);
    EXPECT_NEAR(first.x0, 100, 0.01);
    EXPECT_NEAR(first.x1, 300, 0.01);
    const RulingLine& vertical = page.rulings[1];
    EXPECT_FALSE(vertical.horizontal);
    EXPECT_NEAR(vertical.top, 242, 0.01);
    EXPECT_NEAR(vertical.bottom, 342, 0.01);
    const RulingLine& thin_h = page.rulings[2];
    EXPECT_TRUE(thin_h.horizontal);
    EXPECT_NEAR(thin_h.top, 842 - 400.25, 0.01);
    const RulingLine& thin_v = page.rulings[3];
    EXPECT_FALSE(thin_v.horizontal);
    EXPECT_NEAR(thin_v.x0, 400.3, 0.01);
    EXPECT_NEAR(thin_v.bottom - thin_v.top, 150, 0.01);
}

TEST(PdfDocument, EachThreadReadsWithItsOwnContext) {
    PdfDocument here(kPdfDir + "smpc_it_sample.pdf");
    std::string main_line, worker_line;
    std::string worker_error;
    std::thread worker([&] {
        try {
            PdfDocument doc(kPdfDir + "xenical-epar-product-information_en.pdf");
            // The worker opens and reads its own document on its own thread.
            for (int p = 1; p <= doc.page_count(); ++p) worker_line = page_text(doc.page(p)).substr(0, 20);
            // A document belongs to the thread that opened it.
            here.page(1);
            worker_error = "no error";
        } catch (const PdfError& e) {
            worker_error = e.what();
        }
    });
    // The main thread reads its own document at the same time as the worker reads its document.
    for (int p = 1; p <= here.page_count(); ++p) main_line = page_text(here.page(p)).substr(0, 20);
    worker.join();
    EXPECT_FALSE(main_line.empty());
    EXPECT_FALSE(worker_line.empty());
    EXPECT_NE(worker_error.find("thread"), std::string::npos) << worker_error;
}

// Damaged copies of a real PDF (cut short at many lengths, bytes overwritten) either open and
// read, or fail with PdfError: never a crash.
TEST(PdfDocument, DamagedFilesNeverCrash) {
    std::ifstream in(kPdfDir + "smpc_it_sample.pdf", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file must be over 60000 bytes so every cut below is a true prefix.
    ASSERT_GT(bytes.size(), 60000u);
    QTemporaryDir dir{corvane::test::odd_temp_template()};
    const std::string path = dir.filePath("damaged.pdf").toStdString();
    std::vector<std::string> variants;
    for (std::size_t cut : {10ul, 600ul, 5000ul, 30000ul, 45000ul, 60000ul}) variants.push_back(bytes.substr(0, cut));
    // A 400-byte window is overwritten every 7919 bytes, starting at byte 1000, with a fixed
    // pattern, so each run tests the same variants.
    for (std::size_t at = 1000; at < bytes.size(); at += 7919) {
        std::string v = bytes;
        for (std::size_t k = at; k < at + 400 && k < v.size(); ++k) v[k] = static_cast<char>((k * 131) & 0xFF);
        variants.push_back(std::move(v));
    }
    int opened = 0, refused = 0;
    for (const auto& v : variants) {
        write_file(path, v);
        try {
            PdfDocument doc(path);
            for (int p = 1; p <= doc.page_count(); ++p) {
                // Errors on single pages are ignored here: a document that opens counts as opened
                // even if some of its pages cannot be read.
                try {
                    PdfPage page = doc.page(p);
                    text_lines(page.chars);
                } catch (const PdfError&) {
                }
            }
            ++opened;
        } catch (const PdfError&) {
            ++refused;
        }
    }
    EXPECT_EQ(opened + refused, static_cast<int>(variants.size()));
    // At least one refusal shows that the damage actually reached the parser.
    EXPECT_GT(refused, 0);
}
