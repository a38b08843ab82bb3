// PDFs are checked with poppler's tools: pdfinfo (pages, size), pdftotext (text, and word
// boxes with -bbox), pdffonts (fonts) and pdftoppm (colours of pixels).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

#include "data/pdf_table_writer.h"
#include "test_files.h"

using namespace corvane;
using corvane::testing::run_command;
using corvane::testing::shell_quote;
using corvane::testing::TempDir;

namespace {

// 72 points per inch over 25.4 mm per inch, about 2.835. Poppler reports points, and these tests
// work in millimetres.
constexpr double kPtPerMm = 72.0 / 25.4;

// stderr is merged, so a tool's own error text ends up in the string that expectations search and
// print.
std::string pdf_info(const std::string& path) { return run_command("pdfinfo " + shell_quote(path) + " 2>&1"); }

int pdf_pages(const std::string& path) {
    std::smatch m;
    const std::string info = pdf_info(path);
    // Returns -1 when pdfinfo printed no page count, as for a file it cannot open, so page
    // comparisons fail rather than throw.
    if (!std::regex_search(info, m, std::regex(R"(Pages:\s+(\d+))"))) return -1;
    return std::stoi(m[1]);
}

std::string page_text(const std::string& path, int page) {
    const std::string p = std::to_string(page);
    // -layout keeps the columns of a line apart, -f and -l limit output to one page, and - sends
    // the text to stdout.
    return run_command("pdftotext -layout -f " + p + " -l " + p + " " + shell_quote(path) + " - 2>&1");
}

struct Word {
    int page;
    double x0, y0, x1, y1;  // millimetres from the top-left corner
    std::string text;
};

// pdftotext -bbox writes one word element per line with its box in points. Each page element seen
// so far advances the counter, so words carry page numbers from 1 in output order.
std::vector<Word> pdf_words(const std::string& path) {
    const std::string html = run_command("pdftotext -bbox " + shell_quote(path) + " - 2>&1");
    std::vector<Word> words;
    int page = 0;
    std::istringstream lines(html);
    std::string line;
    const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*)</word>)re");
    while (std::getline(lines, line)) {
        if (line.find("<page ") != std::string::npos) ++page;
        std::smatch m;
        if (std::regex_search(line, m, word))
            words.push_back({page, std::stod(m[1]) / kPtPerMm, std::stod(m[2]) / kPtPerMm, std::stod(m[3]) / kPtPerMm,
                             std::stod(m[4]) / kPtPerMm, m[5]});
    }
    return words;
}

// Returns the first match in output order, or null; page 0 means any page. The pointer points into
// words, so it is valid only while that vector lives.
const Word* find_word(const std::vector<Word>& words, const std::string& text, int page = 0) {
    for (const auto& w : words)
        if (w.text == text && (page == 0 || w.page == page)) return &w;
    return nullptr;
}

// A page rendered at 144 dots per inch; colours of points given in millimetres.
class Raster {
public:
    // -singlefile makes pdftoppm write prefix.ppm with no page suffix. The binary PPM header is
    // read as magic, width, height and maximum value, then get() skips the one whitespace byte
    // before three bytes per pixel, row by row.
    Raster(const std::string& pdf, int page, const std::string& dir) {
        const std::string prefix = dir + "/page" + std::to_string(page);
        run_command("pdftoppm -r 144 -f " + std::to_string(page) + " -l " + std::to_string(page) + " -singlefile " +
                    shell_quote(pdf) + " " + shell_quote(prefix));
        std::ifstream in(prefix + ".ppm", std::ios::binary);
        std::string magic;
        int maxval = 0;
        in >> magic >> w_ >> h_ >> maxval;
        in.get();
        px_.resize(static_cast<std::size_t>(w_) * h_ * 3);
        in.read(reinterpret_cast<char*>(px_.data()), static_cast<std::streamsize>(px_.size()));
        // Usable only for a P6 file whose pixel data was read in full.
        ok_ = magic == "P6" && in.good();
    }
    bool ok() const { return ok_; }
    // 144 dots per inch is about 5.67 pixels per millimetre, so 12 mm becomes pixel 68. Points off
    // the image give {1, 2, 3}, which none of the colours expected in these tests equals.
    Rgb at(double x_mm, double y_mm) const {
        const int x = static_cast<int>(std::lround(x_mm * 144 / 25.4));
        const int y = static_cast<int>(std::lround(y_mm * 144 / 25.4));
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return Rgb{1, 2, 3};
        const std::size_t i = (static_cast<std::size_t>(y) * w_ + x) * 3;
        return Rgb{px_[i], px_[i + 1], px_[i + 2]};
    }
    // Whether any pixel of the rectangle is darker than light grey.
    bool has_ink(double x0, double y0, double x1, double y1) const {
        // A 0.1 mm step is about 0.57 pixels, so every pixel row and column inside the rectangle
        // is sampled. All three channels must be under 160.
        for (double y = y0; y <= y1; y += 0.1)
            for (double x = x0; x <= x1; x += 0.1) {
                const Rgb c = at(x, y);
                if (c.r < 160 && c.g < 160 && c.b < 160) return true;
            }
        return false;
    }

private:
    int w_ = 0, h_ = 0;
    std::vector<std::uint8_t> px_;
    bool ok_ = false;
};

std::string hex(Rgb c) {
    // Six hex digits and the terminating null fit in 8 bytes.
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", c.r, c.g, c.b);
    return buf;
}

// Colours compared with a little room for anti-aliasing.
bool near(Rgb a, Rgb b) { return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3; }

// Samples the raster twice: once for the check, and again, only on failure, to print the actual
// colour.
#define EXPECT_COLOR(raster, x, y, want) \
    EXPECT_TRUE(near((raster).at(x, y), want)) << "at " << (x) << "," << (y) << " mm: " << hex((raster).at(x, y)) << " not " << hex(want)

// Only runtime_error and its subclasses become text; other exceptions escape. A call that throws
// nothing gives "no exception", which no expected message equals.
std::string message_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no exception";
}

// The layout of the ADR report: a wide text column and four count columns over 277 mm.
PdfTableLayout adr_layout() {
    PdfTableLayout L;
    L.title = {PdfTitleLine{"Analisi Segnalazioni ADR x feedback"}};
    // 277 mm is the 297 mm width of A4 landscape less two 10 mm margins. The text column takes
    // 40%, 110.8 mm, and each count column a quarter of the rest, 41.55 mm. These widths give the
    // x positions in the colour test.
    const double other = 277 * 0.6 / 4;
    L.columns = {PdfColumn{"ADR (PT)", 277 * 0.4, {}, {}, false},
                 PdfColumn{"Grave", other, {.align = PdfAlign::Center}},
                 PdfColumn{"Non grave", other, {.align = PdfAlign::Center}},
                 PdfColumn{"Non definito", other, {.align = PdfAlign::Center}},
                 PdfColumn{"Grand total", other, {.align = PdfAlign::Center}}};
    return L;
}

}  // namespace

TEST(PdfTableWriter, ToolsArePresent) {
    int status = 0;
    // The && chain stops at the first tool that fails to run, leaving a nonzero status.
    run_command("pdfinfo -v 2>&1 && pdftotext -v 2>&1 && pdftoppm -v 2>&1 && pdffonts -v 2>&1", &status);
    ASSERT_EQ(status, 0) << "poppler-utils is missing: run scripts/setup.sh";
}

TEST(PdfTableWriter, BreaksPagesWithTheTitleOnEachAndTheColumnHeaderOnTheFirst) {
    // A4 landscape, margins 10 mm, bottom limit 20 mm: the title takes 10 + 5 mm, the column
    // header 7 mm, rows 6 mm. The first page holds 26 rows, each later page 27.
    struct Case {
        int rows;
        int pages;
    } cases[] = {{0, 1}, {26, 1}, {27, 2}, {53, 2}, {54, 3}};
    for (const auto& c : cases) {
        TempDir dir;
        const std::string path = dir.file("adr.pdf");
        PdfTableWriter w(adr_layout());
        for (int i = 1; i <= c.rows; ++i)
            w.add_row({"Reazione " + std::to_string(i), std::to_string(i), "0", "0", std::to_string(i)});
        w.save(path);
        EXPECT_EQ(w.page_count(), c.pages) << c.rows << " rows";
        ASSERT_EQ(pdf_pages(path), c.pages) << c.rows << " rows";
        // 297 mm is 841.89 points and 210 mm is 595.276, width first, so the page is landscape.
        EXPECT_NE(pdf_info(path).find("841.89 x 595.276 pts (A4)"), std::string::npos);
        for (int p = 1; p <= c.pages; ++p) {
            const std::string text = page_text(path, p);
            EXPECT_NE(text.find("Analisi Segnalazioni ADR x feedback"), std::string::npos) << "page " << p;
            EXPECT_EQ(text.find("Grand total") != std::string::npos, p == 1) << "page " << p;
        }
        if (c.rows > 0) {
            const auto words = pdf_words(path);
            // Numbers are matched as whole words, so the last row's number first appears in that
            // row. It must lie on the last page, with its bottom above the 190 mm limit.
            const Word* last = find_word(words, std::to_string(c.rows));
            ASSERT_NE(last, nullptr);
            EXPECT_EQ(last->page, c.pages);
            EXPECT_LT(last->y1, 190.0) << "no row passes 20 mm from the bottom";
        }
    }
}

TEST(PdfTableWriter, RepeatsTheColumnHeaderWhenAsked) {
    TempDir dir;
    const std::string path = dir.file("every.pdf");
    PdfTableLayout L = adr_layout();
    L.column_header_repeat = PdfRepeat::EveryPage;
    L.title_repeat = PdfRepeat::FirstPage;
    PdfTableWriter w(L);
    // Each row has a single cell. Fewer cells than columns are accepted, while extra cells are
    // refused, as RefusesALayoutThatCannotBeDrawn shows.
    for (int i = 0; i < 60; ++i) w.add_row({"r" + std::to_string(i)});
    w.save(path);
    const int pages = pdf_pages(path);
    // Sixty 6 mm rows cannot fit on two pages: even with nothing above them, a page offers (190 -
    // 10) / 6 = 30 rows, and the first page also holds the title and the header.
    ASSERT_GE(pages, 3);
    for (int p = 1; p <= pages; ++p) {
        const std::string text = page_text(path, p);
        EXPECT_NE(text.find("Grand total"), std::string::npos) << "page " << p;
        EXPECT_EQ(text.find("Analisi Segnalazioni") != std::string::npos, p == 1) << "page " << p;
    }
}

TEST(PdfTableWriter, DrawsFillsAndTextColoursOfRowsAndCells) {
    TempDir dir;
    const std::string path = dir.file("colori.pdf");
    PdfTableWriter w(adr_layout());
    const Rgb dark_blue{0x00, 0x40, 0x85}, light_amber{0xFF, 0xF3, 0xCD}, grey{0xD3, 0xD3, 0xD3};
    w.add_row({"Cefalea", "12", "3", "", "15"}, {.fill = dark_blue, .text_color = rgb::kWhite, .bold = true});
    w.add_row({"Nausea", "4", "1", "", "5"}, {.fill = light_amber});
    w.add_row({"OMISSIS", "ND", "ND", "ND", "ND"}, {.fill = grey});
    // The fourth row has no row style; its cell list gives the second cell a red fill and the
    // fifth a blue text, leaving the others as they are.
    w.add_row({"Vertigini", "1", "0", "", "1"}, {}, {{}, {.fill = Rgb{255, 0, 0}}, {}, {}, {.text_color = Rgb{0, 0, 200}}});
    w.save(path);
    Raster page(path, 1, dir.path().string());
    ASSERT_TRUE(page.ok());
    // Rows start at 32 mm and are 6 mm high; the column header fills 25..32 mm.
    const double col4 = 10 + 110.8 + 3 * 41.55;  // left side of the fourth count column
    // 12 mm is just inside the first column, which starts at the 10 mm margin. Each y is 0.8 mm
    // below a row's top, clear of the frame line. adr_layout sets no header style, so the header
    // blue comes from the writer's defaults.
    EXPECT_COLOR(page, 12, 25.8, (Rgb{68, 114, 196}));
    EXPECT_COLOR(page, 12, 32.8, dark_blue);
    EXPECT_COLOR(page, 12, 38.8, light_amber);
    EXPECT_COLOR(page, 12, 44.8, grey);
    // The fourth row has no fill of its own, so its first cell is white.
    EXPECT_COLOR(page, 12, 50.8, rgb::kWhite);
    // 122.8 mm is 2 mm inside the Grave column, the cell given its own fill.
    EXPECT_COLOR(page, 10 + 110.8 + 2, 50.8, (Rgb{255, 0, 0}));  // one cell's own fill
    // col4 is 10 + 110.8 + 3 × 41.55 = 245.45 mm, so col4 - 2 falls in the Non definito column,
    // empty in the first row. 35 mm lies within that row, 32..38 mm.
    EXPECT_COLOR(page, col4 - 2, 35, dark_blue);                  // an empty cell keeps its row's fill
    EXPECT_COLOR(page, 100, 150, rgb::kWhite);                    // below the table
    // Frames: the left edge of the table is drawn in black.
    EXPECT_TRUE(page.has_ink(9.8, 39, 10.2, 49));
    // The 8.5..9.5 mm strip of margin left of the frame must stay blank.
    EXPECT_FALSE(page.has_ink(8.5, 39, 9.5, 49));
    const std::string fonts = run_command("pdffonts " + shell_quote(path));
    // The bold first row brings in the bold Helvetica font; WinAnsi is the encoding the texts are
    // written in.
    EXPECT_NE(fonts.find("Helvetica-Bold"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("WinAnsi"), std::string::npos) << fonts;
}

TEST(PdfTableWriter, AlignsTextInsideItsCell) {
    TempDir dir;
    const std::string path = dir.file("align.pdf");
    PdfTableLayout L;
    L.orientation = PdfOrientation::Portrait;
    // Portrait A4 is 210 mm wide, so the three 60 mm columns span 10..70, 70..130 and 130..190 mm.
    L.columns = {PdfColumn{"Sinistra", 60, {.align = PdfAlign::Left}}, PdfColumn{"Centro", 60, {.align = PdfAlign::Center}},
                 PdfColumn{"Destra", 60, {.align = PdfAlign::Right}}};
    PdfTableWriter w(L);
    w.add_row({"uno", "due", "tre"});
    w.add_row({"x", "y", "z"}, {.align = PdfAlign::Right});  // a row's alignment wins over the column's
    w.save(path);
    EXPECT_NE(pdf_info(path).find("595.276 x 841.89 pts (A4)"), std::string::npos);
    const auto words = pdf_words(path);
    const Word* uno = find_word(words, "uno");
    const Word* due = find_word(words, "due");
    const Word* tre = find_word(words, "tre");
    const Word* x = find_word(words, "x");
    ASSERT_TRUE(uno && due && tre && x);
    EXPECT_NEAR(uno->x0, 10 + 1, 0.4);                 // padding 1 mm
    EXPECT_NEAR((due->x0 + due->x1) / 2, 100, 0.4);    // middle of 70..130
    EXPECT_NEAR(tre->x1, 190 - 1, 0.4);
    // x ends at the right of the first column: 70 mm less the 1 mm padding.
    EXPECT_NEAR(x->x1, 70 - 1, 0.4);
    // No title: the column header starts at the top margin, the first row 7 mm lower and the
    // text sits in the middle of its 6 mm.
    const Word* head = find_word(words, "Sinistra");
    ASSERT_NE(head, nullptr);
    EXPECT_NEAR((head->y0 + head->y1) / 2, 10 + 3.5, 0.6);
    EXPECT_NEAR((uno->y0 + uno->y1) / 2, 17 + 3, 0.6);
}

TEST(PdfTableWriter, WrapsLongTextsAndGrowsTheRow) {
    TempDir dir;
    const std::string path = dir.file("wrap.pdf");
    PdfTableLayout L;
    // From the 10 mm margin the columns span 10..50, 50..80, 80..110 and 110..140 mm.
    L.columns = {PdfColumn{"Reazione", 40, {}, {}, true}, PdfColumn{"Tagliata", 30}, PdfColumn{"Vuota", 30},
                 PdfColumn{"Intestazione di colonna lunga che va a capo", 30, {}, {}, false}};
    // A light fill for body cells, so the painted height of the grown row can be checked in the
    // empty third column.
    L.cell_style.fill = Rgb{0xF0, 0xF7, 0xFF};
    PdfTableWriter w(L);
    std::string long_text;
    for (int i = 1; i <= 30; ++i) long_text += "parola" + std::to_string(i) + " ";
    w.add_row({long_text, "testo lunghissimo che non va a capo e viene tagliato al bordo", "", ""});
    // A row with one cell; the other three stay empty.
    w.add_row({"dopo"});
    w.save(path);
    const auto words = pdf_words(path);
    double last_line = 0;
    for (int i = 1; i <= 30; ++i) {
        const Word* word = find_word(words, "parola" + std::to_string(i));
        ASSERT_NE(word, nullptr) << i;
        // Each wrapped word stays within the first column less its 1 mm padding, 11..49 mm,
        // allowing 0.3 mm.
        EXPECT_GE(word->x0, 10 + 1 - 0.3);
        EXPECT_LE(word->x1, 50 - 1 + 0.3);
        last_line = std::max(last_line, word->y1);
    }
    const Word* first = find_word(words, "parola1");
    ASSERT_NE(first, nullptr);
    EXPECT_GT(last_line - first->y0, 20) << "thirty words take many lines";
    const Word* dopo = find_word(words, "dopo");
    ASSERT_NE(dopo, nullptr);
    EXPECT_GT(dopo->y0, last_line + 1) << "the next row starts below the grown row";

    Raster page(path, 1, dir.path().string());
    ASSERT_TRUE(page.ok());
    // The grown row's other cells are as tall as it: filled down to its last line.
    EXPECT_COLOR(page, 95, last_line - 0.5, (Rgb{0xF0, 0xF7, 0xFF}));
    // The cut text stays inside its 30 mm: the empty cell to its right has no ink.
    EXPECT_FALSE(page.has_ink(80.5, first->y0, 109.5, last_line));
    // A column title too long for its cell wraps in the header row.
    EXPECT_NE(find_word(words, "Intestazione"), nullptr);
    const Word* capo = find_word(words, "capo");
    ASSERT_NE(capo, nullptr);
    // capo, the last word of the long column title, must end within the fourth column's right edge
    // at 140 mm.
    EXPECT_LE(capo->x1, 140 + 0.3);
}

TEST(PdfTableWriter, SplitsARowTallerThanAPage) {
    TempDir dir;
    const std::string path = dir.file("tall.pdf");
    PdfTableLayout L = adr_layout();
    // With wrap on, the 150 newline-separated lines become lines of one cell, making the row far
    // taller than a page; the repeated header must also fit on each page it continues to.
    L.columns[0].wrap = true;
    L.column_header_repeat = PdfRepeat::EveryPage;
    PdfTableWriter w(L);
    w.add_row({"prima"});
    std::string many;
    for (int i = 1; i <= 150; ++i) many += "riga" + std::to_string(i) + "\n";
    w.add_row({many, "7"});
    w.add_row({"ultima"});
    w.save(path);
    const auto words = pdf_words(path);
    // The tall row starts right below the first one, on the first page.
    ASSERT_NE(find_word(words, "riga1"), nullptr);
    EXPECT_EQ(find_word(words, "riga1")->page, 1);
    int page = 1;
    double y = 0;
    for (int i = 1; i <= 150; ++i) {
        const Word* word = find_word(words, "riga" + std::to_string(i));
        ASSERT_NE(word, nullptr) << i;
        // In order: further down the same page, or on a later page.
        EXPECT_TRUE(word->page > page || (word->page == page && word->y0 > y)) << i;
        EXPECT_LT(word->y1, 190.0) << i;
        page = word->page;
        y = word->y0;
    }
    // page now holds the page of riga150. The row after the tall one must continue on that page,
    // and the file must have no page after it.
    EXPECT_GE(page, 3);
    const Word* last = find_word(words, "ultima");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->page, page);
    EXPECT_EQ(pdf_pages(path), page);
}

TEST(PdfTableWriter, WritesTextsInWindows1252WithStandIns) {
    TempDir dir;
    const std::string path = dir.file("testi.pdf");
    PdfTableLayout L;
    // These texts mix characters Windows-1252 has (à, €, é, Š, ‰, µ) with ones it lacks. The
    // expected text shows the replacements: ≥ becomes ">=", → becomes "->", the two circles become
    // "(rosso)" and "(blu)", α becomes "alfa", Greek μ becomes the micro sign µ, the tab becomes a
    // space and each Cyrillic letter becomes "?".
    L.title = {PdfTitleLine{"Età ≥ 65 anni → €"}};
    L.columns = {PdfColumn{"Descrizione", 200}, PdfColumn{"Nota", 60}};
    PdfTableWriter w(L);
    w.add_row({"🔴 grave perché Š ‰ ≤ 3", "🔵 sospetto"});
    w.add_row({"α-interferone 5 μg\ttab", "Привет"});
    w.save(path);
    const std::string text = page_text(path, 1);
    for (const char* want : {"Età >= 65 anni -> €", "(rosso) grave perché Š ‰ <= 3", "(blu) sospetto",
                             "alfa-interferone 5 µg tab", "??????"})
        EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
}

TEST(PdfTableWriter, RefusesALayoutThatCannotBeDrawn) {
    PdfTableLayout none;
    // A default layout has no columns.
    EXPECT_EQ(message_of([&] { PdfTableWriter w(none); }), "La tabella del PDF non ha colonne.");
    PdfTableLayout wide;
    wide.orientation = PdfOrientation::Portrait;
    wide.columns = {PdfColumn{"a", 150}, PdfColumn{"b", 50}};
    // Portrait A4 leaves 210 - 2 × 10 = 190 mm. Both widths are printed with one decimal.
    EXPECT_EQ(message_of([&] { PdfTableWriter w(wide); }),
              "Le colonne del PDF sono larghe 200.0 mm ma la pagina ne offre 190.0.");
    PdfTableLayout zero;
    zero.columns = {PdfColumn{"a", 0}};
    EXPECT_EQ(message_of([&] { PdfTableWriter w(zero); }), "La colonna \"a\" del PDF ha una larghezza non valida.");
    PdfTableLayout two;
    two.columns = {PdfColumn{"a", 50}, PdfColumn{"b", 50}};
    // Only extra cells are refused; rows shorter than the columns are accepted.
    PdfTableWriter w(two);
    EXPECT_EQ(message_of([&] { w.add_row({"1", "2", "3"}); }), "La riga ha 3 celle ma la tabella del PDF ha 2 colonne.");
}

TEST(PdfTableWriter, AFailureLeavesNothingBehind) {
    {
        TempDir dir;
        // The subfolder manca does not exist. The save must fail and leave no file, temporary or
        // final, in dir.
        const std::string path = dir.file("manca/report.pdf");
        PdfTableWriter w(adr_layout());
        w.add_row({"Cefalea", "1"});
        EXPECT_EQ(message_of([&] { w.save(path); }),
                  "Impossibile salvare il file PDF \"" + path + "\": la cartella non esiste.");
        EXPECT_TRUE(dir.entries().empty());
        // After the failed save, the same writer still refuses any further save.
        EXPECT_EQ(message_of([&] { w.save(dir.file("report.pdf")); }), "Il PDF è già stato salvato.");
    }
    {
        // The target is a folder with files in it: the rename fails and leaves it as it was.
        TempDir dir;
        const std::string path = dir.file("report.pdf");
        std::filesystem::create_directory(path);
        std::ofstream(path + "/dentro.txt") << "x";
        PdfTableWriter w(adr_layout());
        // Saves a writer with no rows; the folder's name stands where the PDF would go.
        EXPECT_THROW(w.save(path), std::runtime_error);
        // Only the folder remains: no temporary file beside it, and its content untouched.
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"report.pdf"});
        EXPECT_TRUE(std::filesystem::exists(path + "/dentro.txt"));
    }
    {
        // Saving over an older file replaces it, with no temporary file left.
        TempDir dir;
        const std::string path = dir.file("report.pdf");
        std::ofstream(path) << "vecchio";
        PdfTableWriter w(adr_layout());
        w.add_row({"Cefalea"});
        w.save(path);
        // A one-page result shows the old text file was replaced by a real PDF.
        EXPECT_EQ(pdf_pages(path), 1);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"report.pdf"});
    }
}
