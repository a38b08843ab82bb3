/*
 * Lays out a table as PDF pages with libharu, keeping every size in millimetres until drawing
 * converts it to points. The constructor checks the layout and sets up the document and fonts.
 * Each add_row merges styles, turns texts into Laid cells and hands them to State::add, which
 * opens pages, draws the title and header, and places or splits the row. libharu reports errors
 * through a callback that records the first code in State, and check() turns it into an exception
 * after each step. save() renders into memory and writes the bytes through a temporary file.
 */
#include "data/pdf_table_writer.h"

#include <hpdf.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "data/atomic_file.h"
#include "data/io_error.h"
#include "data/pdf_text_layout.h"

namespace corvane {

namespace {

// 72 points per inch over 25.4 mm per inch, about 2.835 points per millimetre.
constexpr double kPtPerMm = 72.0 / 25.4;
constexpr double kA4ShortMm = 210.0;
constexpr double kA4LongMm = 297.0;
// Tolerance for comparing lengths built from floating-point sums, so a row that exactly reaches a
// limit counts as fitting.
constexpr double kEps = 1e-6;

[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }

// Declared ahead because the constructor passes it to HPDF_New while its body, which needs State,
// comes after State.
void HPDF_STDCALL on_hpdf_error(HPDF_STATUS error_no, HPDF_STATUS detail_no, void* user_data);

// At least four upper-case hex digits, e.g. 0x1025 for status 0x1025.
std::string hex_code(HPDF_STATUS code) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%04X", static_cast<unsigned>(code));
    return buf;
}

// A cell ready to draw: its lines in Windows-1252 and its look.
struct Laid {
    std::vector<std::string> lines;
    HPDF_Font font = nullptr;
    double size = 8;  // points
    Rgb color;
    std::optional<Rgb> fill;
    bool border = true;
    PdfAlign align = PdfAlign::Left;
};

}  // namespace

// Each field set in over replaces base's, and unset fields keep base's: base {bold false, size 8}
// over {size 10} gives {bold false, size 10}.
PdfCellStyle merged(const PdfCellStyle& base, const PdfCellStyle& over) {
    PdfCellStyle s = base;
    if (over.fill) s.fill = over.fill;
    if (over.text_color) s.text_color = over.text_color;
    if (over.bold) s.bold = over.bold;
    if (over.font_size) s.font_size = over.font_size;
    if (over.align) s.align = over.align;
    if (over.border) s.border = over.border;
    return s;
}

// Heap-held through s_, so the address given to libharu as error user data stays valid for the
// document's life.
struct PdfTableWriter::State {
    PdfTableLayout L;
    HPDF_Doc pdf = nullptr;
    HPDF_Font regular = nullptr;
    HPDF_Font bold = nullptr;
    HPDF_Page page = nullptr;
    // Counts pages made so far; pages == 1 marks the first page for title and header drawing.
    int pages = 0;
    int rows_on_page = 0;
    double page_w = 0, page_h = 0;  // mm
    double y = 0;                   // mm from the top of the page to where the next row starts
    std::vector<double> x;          // left side of each column, mm
    // First libharu error code and its detail; later errors do not overwrite them.
    HPDF_STATUS error = HPDF_OK;
    HPDF_STATUS detail = HPDF_OK;
    bool finished = false;

    // Freeing the document also releases its pages and fonts, which are not freed separately.
    ~State() {
        if (pdf) HPDF_Free(pdf);
    }

    void check() const {
        if (error != HPDF_OK)
            fail("Errore nella creazione del PDF (libreria libharu, codice " + hex_code(error) + ", dettaglio " +
                 std::to_string(detail) + ").");
    }

    // Lowest y a row may reach, e.g. portrait 297 − 20 = 277 mm.
    double limit() const { return page_h - L.margin_bottom_mm; }
    // Points to millimetres: 8 pt × 1.15 = 9.2 pt, about 3.25 mm between lines.
    double line_height(double size) const { return size * L.line_spacing / kPtPerMm; }

    double text_width(HPDF_Font font, double size, std::string_view s) const {
        if (s.empty()) return 0;
        const HPDF_TextWidth tw =
            HPDF_Font_TextWidth(font, reinterpret_cast<const HPDF_BYTE*>(s.data()), static_cast<HPDF_UINT>(s.size()));
        // libharu gives widths in thousandths of the font size: a width of 500 at 8 pt is 4 pt,
        // about 1.41 mm.
        return tw.width * size / 1000.0 / kPtPerMm;
    }

    Laid lay(std::string_view utf8, const PdfCellStyle& st, double width, bool wrap) const {
        Laid c;
        // Unset style fields fall back to regular 8 pt black, left-aligned text with no frame and
        // no fill.
        c.font = st.bold.value_or(false) ? bold : regular;
        c.size = st.font_size.value_or(8.0);
        c.color = st.text_color.value_or(rgb::kBlack);
        c.fill = st.fill;
        c.border = st.border.value_or(false);
        c.align = st.align.value_or(PdfAlign::Left);
        const std::string text = pdf_cell_text(utf8, wrap);
        if (wrap) {
            // Text may use the width less padding on both sides; a column narrower than the
            // padding wraps at zero width rather than a negative one.
            const double inner = std::max(width - 2 * L.cell_padding_mm, 0.0);
            c.lines = wrap_lines(text, inner, [&](std::string_view s) { return text_width(c.font, c.size, s); });
        } else {
            c.lines.push_back(text);
        }
        return c;
    }

    // Single-line cells never raise the height above least. Three lines at 8 pt need about 3 ×
    // 3.25 + 2 × 1 = 11.7 mm, so a 6 mm row grows to 11.7.
    double needed_height(const std::vector<Laid>& cells, double least) const {
        double h = least;
        for (const auto& c : cells) {
            if (c.lines.size() <= 1) continue;
            h = std::max(h, static_cast<double>(c.lines.size()) * line_height(c.size) + 2 * L.cell_padding_mm);
        }
        return h;
    }

    // PDF points from the bottom-left corner.
    double px(double x_mm) const { return x_mm * kPtPerMm; }
    // PDF y runs upwards from the bottom: on a landscape page (210 mm high), y 10 mm becomes 200 ×
    // 2.835 ≈ 567 pt.
    double py(double y_mm_from_top) const { return (page_h - y_mm_from_top) * kPtPerMm; }

    void draw_text_block(const Laid& c, double left, double top, double w, double h) {
        const bool any_text = std::any_of(c.lines.begin(), c.lines.end(), [](const std::string& s) { return !s.empty(); });
        // Blank cells issue no text operators at all.
        if (!any_text) return;
        const double inner = w - 2 * L.cell_padding_mm;
        bool clip = false;
        std::vector<double> widths;
        widths.reserve(c.lines.size());
        for (const auto& line : c.lines) {
            widths.push_back(text_width(c.font, c.size, line));
            if (widths.back() > inner + kEps) clip = true;
        }
        // A clip is set only when a line overruns. GSave/GRestore confine it to this cell so later
        // drawing is not cut.
        if (clip) {
            HPDF_Page_GSave(page);
            HPDF_Page_Rectangle(page, px(left), py(top + h), w * kPtPerMm, h * kPtPerMm);
            HPDF_Page_Clip(page);
            HPDF_Page_EndPath(page);
        }
        const double lh = line_height(c.size);
        const double size_mm = c.size / kPtPerMm;
        const double n = static_cast<double>(c.lines.size());
        HPDF_Page_BeginText(page);
        HPDF_Page_SetFontAndSize(page, c.font, static_cast<HPDF_REAL>(c.size));
        HPDF_Page_SetRGBFill(page, c.color.r / 255.0f, c.color.g / 255.0f, c.color.b / 255.0f);
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            // Empty lines are skipped but keep their slot, since i still places the following
            // lines.
            if (c.lines[i].empty()) continue;
            double tx = left + L.cell_padding_mm;
            // Centred text ignores padding and uses the full cell width.
            if (c.align == PdfAlign::Center) tx = left + (w - widths[i]) / 2;
            else if (c.align == PdfAlign::Right) tx = left + w - L.cell_padding_mm - widths[i];
            // The middle of the block on the middle of the cell; 0.3 of the font size puts the
            // middle of capital letters there.
            const double baseline = top + h / 2 - (n - 1) * lh / 2 + static_cast<double>(i) * lh + 0.3 * size_mm;
            HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(px(tx)), static_cast<HPDF_REAL>(py(baseline)),
                              c.lines[i].c_str());
        }
        HPDF_Page_EndText(page);
        if (clip) HPDF_Page_GRestore(page);
    }

    void draw_box(const Laid& c, double left, double top, double w, double h) {
        // With neither fill nor frame there is no rectangle to paint, so no path is started.
        if (!c.fill && !c.border) return;
        if (c.fill) HPDF_Page_SetRGBFill(page, c.fill->r / 255.0f, c.fill->g / 255.0f, c.fill->b / 255.0f);
        if (c.border) {
            HPDF_Page_SetRGBStroke(page, 0, 0, 0);
            HPDF_Page_SetLineWidth(page, static_cast<HPDF_REAL>(L.border_width_mm * kPtPerMm));
        }
        // The rectangle's lower-left corner is the cell's bottom edge (top + h); the fill or
        // stroke below consumes the path.
        HPDF_Page_Rectangle(page, px(left), py(top + h), w * kPtPerMm, h * kPtPerMm);
        if (c.fill && c.border) HPDF_Page_FillStroke(page);
        else if (c.fill) HPDF_Page_Fill(page);
        else HPDF_Page_Stroke(page);
    }

    void draw_row(const std::vector<Laid>& cells, double h) {
        // Every box first, then every text, so a frame never covers a neighbour's letters.
        for (std::size_t i = 0; i < cells.size(); ++i) draw_box(cells[i], x[i], y, L.columns[i].width_mm, h);
        for (std::size_t i = 0; i < cells.size(); ++i) draw_text_block(cells[i], x[i], y, L.columns[i].width_mm, h);
        // The next row starts right under this one.
        y += h;
    }

    void draw_title() {
        const double width = page_w - L.margin_left_mm - L.margin_right_mm;
        for (const auto& t : L.title) {
            // Titles take no fill and no frame, and wrap at the full width between margins.
            PdfCellStyle st{std::nullopt, t.color, t.bold, t.font_size, t.align, false};
            Laid c = lay(t.text, st, width, true);
            for (auto& line : c.lines) {
                // Each wrapped line gets its own band of height_mm: a title wrapping to two lines
                // at 10 mm takes 20 mm.
                Laid one = c;
                one.lines = {line};
                draw_text_block(one, L.margin_left_mm, y, width, t.height_mm);
                y += t.height_mm;
            }
        }
        if (!L.title.empty()) y += L.space_after_title_mm;
    }

    void draw_column_header() {
        std::vector<Laid> cells;
        for (const auto& col : L.columns)
            cells.push_back(lay(col.title, merged(L.column_header_style, col.header_style), col.width_mm, true));
        draw_row(cells, needed_height(cells, L.column_header_height_mm));
    }

    void new_page() {
        page = HPDF_AddPage(pdf);
        // Checked at once because the page handle is used right after; a failed AddPage leaves it
        // null.
        check();
        HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_A4,
                          L.orientation == PdfOrientation::Landscape ? HPDF_PAGE_LANDSCAPE : HPDF_PAGE_PORTRAIT);
        ++pages;
        rows_on_page = 0;
        // Title and header, when drawn, move y down before the first data row.
        y = L.margin_top_mm;
        if (pages == 1 || L.title_repeat == PdfRepeat::EveryPage) draw_title();
        if (L.column_header && (pages == 1 || L.column_header_repeat == PdfRepeat::EveryPage)) draw_column_header();
        check();
    }

    void add(std::vector<Laid> cells) {
        // The first page is made only when the first row arrives, or in save() for an empty table.
        if (!page) new_page();
        const double h = needed_height(cells, L.row_height_mm);
        // A row taller than any page could hold is split at once, from where this page ends.
        const bool never_fits = h > limit() - L.margin_top_mm + kEps;
        // A row that fits a fresh page moves there whole; a page that has no rows yet keeps it and
        // splits it instead, so no page is left blank.
        if (y + h > limit() + kEps && rows_on_page > 0 && !never_fits) new_page();
        if (y + h <= limit() + kEps) {
            draw_row(cells, h);
            ++rows_on_page;
            return;
        }
        // With less than one least row height left, splitting starts on a fresh page rather than
        // with a sliver.
        if (limit() - y < L.row_height_mm) new_page();
        // As many lines of each cell as fit, then the rest on the next page.
        while (true) {
            std::vector<Laid> part = cells;
            bool more = false;
            const double room = limit() - y;
            for (std::size_t i = 0; i < cells.size(); ++i) {
                const double lh = line_height(cells[i].size);
                const auto fit = static_cast<std::size_t>(
                    std::max(1.0, std::floor((room - 2 * L.cell_padding_mm + kEps) / lh)));
                if (cells[i].lines.size() > fit) {
                    part[i].lines.assign(cells[i].lines.begin(), cells[i].lines.begin() + fit);
                    cells[i].lines.erase(cells[i].lines.begin(), cells[i].lines.begin() + fit);
                    more = true;
                } else {
                    // A cell whose lines all fit is drawn complete in this part; later parts show
                    // it as an empty framed box.
                    cells[i].lines.clear();
                }
            }
            // A part is never shorter than the least row height, unless less room is left on the
            // page.
            draw_row(part, std::max(needed_height(part, L.row_height_mm), std::min(room, L.row_height_mm)));
            ++rows_on_page;
            if (!more) break;
            new_page();
        }
    }
};

namespace {

void HPDF_STDCALL on_hpdf_error(HPDF_STATUS error_no, HPDF_STATUS detail_no, void* user_data) {
    auto* s = static_cast<PdfTableWriter::State*>(user_data);
    // Only the first error is kept; later ones reported in the same run may follow from it.
    if (s->error == HPDF_OK) {
        s->error = error_no;
        s->detail = detail_no;
    }
}

}  // namespace

// Sets the page size from the orientation, checks the columns and margins, then creates the
// document; no page exists until the first row or save().
PdfTableWriter::PdfTableWriter(PdfTableLayout layout) : s_(std::make_unique<State>()) {
    State& s = *s_;
    s.L = std::move(layout);
    const bool landscape = s.L.orientation == PdfOrientation::Landscape;
    s.page_w = landscape ? kA4LongMm : kA4ShortMm;
    s.page_h = landscape ? kA4ShortMm : kA4LongMm;
    if (s.L.columns.empty()) fail("La tabella del PDF non ha colonne.");
    double x = s.L.margin_left_mm;
    for (const auto& c : s.L.columns) {
        if (!(c.width_mm > 0)) fail("La colonna \"" + c.title + "\" del PDF ha una larghezza non valida.");
        s.x.push_back(x);
        // Columns sit side by side from the left margin: margin 10 and widths 30 and 40 give x =
        // 10 and 40, spanning 70 mm.
        x += c.width_mm;
    }
    const double room = s.page_w - s.L.margin_left_mm - s.L.margin_right_mm;
    // A landscape page with 10 mm margins offers 277 mm. The 0.01 mm allowance accepts widths that
    // add up to the page only after rounding.
    if (x - s.L.margin_left_mm > room + 0.01) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "Le colonne del PDF sono larghe %.1f mm ma la pagina ne offre %.1f.",
                      x - s.L.margin_left_mm, room);
        fail(buf);
    }
    // The negated comparisons also reject NaN. The last test makes sure one least-height row fits
    // between the top margin and the limit.
    if (!(s.L.row_height_mm > 0) || !(s.L.line_spacing > 0) || s.L.cell_padding_mm < 0 ||
        s.limit() - s.L.margin_top_mm < s.L.row_height_mm)
        fail("Impaginazione del PDF non valida: margini, altezza delle righe o interlinea.");

    // Errors from here on reach on_hpdf_error with this State, and check() reports them.
    s.pdf = HPDF_New(on_hpdf_error, &s);
    if (!s.pdf) fail("Memoria insufficiente per creare il PDF.");
    HPDF_SetCompressionMode(s.pdf, HPDF_COMP_ALL);
    // WinAnsiEncoding matches the Windows-1252 bytes produced by pdf_cell_text.
    s.regular = HPDF_GetFont(s.pdf, "Helvetica", "WinAnsiEncoding");
    s.bold = HPDF_GetFont(s.pdf, "Helvetica-Bold", "WinAnsiEncoding");
    HPDF_SetInfoAttr(s.pdf, HPDF_INFO_CREATOR, "Corvane");
    if (!s.L.document_title.empty())
        HPDF_SetInfoAttr(s.pdf, HPDF_INFO_TITLE, pdf_cell_text(s.L.document_title, false).c_str());
    s.check();
}

PdfTableWriter::~PdfTableWriter() = default;

void PdfTableWriter::add_row(const std::vector<std::string>& cells, const PdfCellStyle& row_style) {
    add_row(cells, row_style, {});
}

void PdfTableWriter::add_row(const std::vector<std::string>& cells, const PdfCellStyle& row_style,
                             const std::vector<PdfCellStyle>& cell_styles) {
    State& s = *s_;
    // No row is accepted after save(), successful or not.
    if (s.finished) fail("Il PDF è già stato salvato.");
    const std::size_t n = s.L.columns.size();
    if (cells.size() > n)
        fail("La riga ha " + std::to_string(cells.size()) + " celle ma la tabella del PDF ha " + std::to_string(n) +
             " colonne.");
    std::vector<Laid> laid;
    laid.reserve(n);
    // Static so that a missing cell can bind to it by reference in the loop below.
    static const std::string kEmpty;
    for (std::size_t i = 0; i < n; ++i) {
        const PdfColumn& col = s.L.columns[i];
        // Layers for each cell: table, column, row, then the cell's own style; each set field
        // wins.
        PdfCellStyle st = merged(merged(s.L.cell_style, col.style), row_style);
        if (i < cell_styles.size()) st = merged(st, cell_styles[i]);
        // Every column gets a Laid cell, so draw_row's index matches columns and x.
        laid.push_back(s.lay(i < cells.size() ? cells[i] : kEmpty, st, col.width_mm, col.wrap));
    }
    s.add(std::move(laid));
    s.check();
}

// Zero until the first row or save() makes a page.
int PdfTableWriter::page_count() const { return s_->pages; }

void PdfTableWriter::save(const std::string& path) {
    State& s = *s_;
    if (s.finished) fail("Il PDF è già stato salvato.");
    // Set before any step that can throw, so a failed save also finishes the writer.
    s.finished = true;
    if (!s.page) s.new_page();  // a table without rows still shows its title and header
    s.check();
    AtomicFile file(path);
    // An unwritable target is reported here, before the document is rendered.
    probe_writable(file.temp_path(), path, "PDF");
    // The document is made in memory and written here: libharu's own file writer does not see
    // a write that fails when the file is closed (a full disk), and would report success.
    const HPDF_STATUS st = HPDF_SaveToStream(s.pdf);
    std::string bytes;
    if (st == HPDF_OK && s.error == HPDF_OK) {
        bytes.resize(HPDF_GetStreamSize(s.pdf));
        HPDF_UINT32 got = static_cast<HPDF_UINT32>(bytes.size());
        // Rewinds the memory stream so the read starts at its first byte.
        HPDF_ResetStream(s.pdf);
        if (HPDF_ReadFromStream(s.pdf, reinterpret_cast<HPDF_BYTE*>(bytes.data()), &got) != HPDF_OK &&
            got != bytes.size())
            bytes.clear();
        bytes.resize(got);
    }
    if (st != HPDF_OK || s.error != HPDF_OK || bytes.empty()) {
        // The code recorded by the error callback is preferred over the save call's return status.
        const HPDF_STATUS code = s.error != HPDF_OK ? s.error : st;
        fail("Impossibile salvare il file PDF \"" + path + "\": errore della libreria libharu (codice " + hex_code(code) +
             ").");
    }
    errno = 0;
    std::FILE* out = std::fopen(file.temp_path().c_str(), "wb");
    if (!out) fail("Impossibile salvare il file PDF \"" + path + "\": " + io_error_text(errno) + ".");
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose is checked too, since buffered bytes may only fail to reach the disk when the file is
    // closed.
    if (std::fclose(out) != 0 || !written)
        fail("Impossibile salvare il file PDF \"" + path + "\": errore di scrittura sul disco (disco pieno?).");
    // Reached only after the bytes are fully written and closed; every failure above throws first.
    file.commit();
}

}  // namespace corvane
