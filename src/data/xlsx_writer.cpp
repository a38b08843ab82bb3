/*
 * Writes xlsx workbooks through libxlsxwriter into the temporary path of an AtomicFile, which is
 * committed to the target only after the library closes the workbook without error. XlsxWorkbook
 * owns an XlsxWorkbookState holding the library workbook, the sheets, the lower-cased sheet names
 * and a cache of formats keyed by style. Each XlsxSheet reaches back into that state to check it
 * is still open and to obtain formats. Cell writes go through put_* helpers that check Excel's
 * limits, turn NaN into blanks and infinities or unconvertible dates into text, and map library
 * error codes to Italian messages. write_table lays a Table out with a header, column widths and
 * merged column and cell styles; save marks the state finished, after which the guarded calls
 * fail.
 */
#include "data/xlsx_writer.h"

#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cmath>
#include <cstdio>
#include <mutex>
#include <deque>
#include <stdexcept>
#include <unordered_map>

#include "data/atomic_file.h"
#include "data/dates.h"
#include "data/io_error.h"
#include "data/text_encoding.h"
#include "data/value_text.h"

namespace corvane {

namespace {

// Excel's sheet limits; at() and write_table reject anything beyond them, and the text limit is
// counted in code points, as utf8_length counts.
constexpr std::uint32_t kMaxRows = 1'048'576;
constexpr std::uint32_t kMaxColumns = 16'384;
constexpr std::size_t kMaxTextChars = 32'767;

[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }

// Bijective base 26 on col + 1, building letters right to left: col 0 gives c = 1 and "A"; col 25
// gives "Z"; col 26 gives c = 27, first 'A' from 26 % 26, then c = 1 and another 'A', so "AA".
std::string column_letters(std::uint32_t col) {
    std::string s;
    for (std::uint32_t c = col + 1; c > 0; c = (c - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (c - 1) % 26));
    return s;
}

// Turns zero-based coordinates into A1 notation for messages, so (0, 0) is "A1" and (9, 27) is
// "AB10".
std::string cell_ref(std::uint32_t row, std::uint32_t col) { return column_letters(col) + std::to_string(row + 1); }

// Counts every byte that is not a continuation byte (10xxxxxx), which for valid UTF-8 is the
// number of code points: "è" is two bytes but counts as one.
std::size_t utf8_length(std::string_view s) {
    std::size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// Malformed UTF-8 would make the sheet unreadable: each bad byte becomes U+FFFD.
std::string repaired_utf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t len = 1;
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            // The lead byte gives the sequence length: 110xxxxx is 2, 1110xxxx is 3, 11110xxx is
            // 4; a stray continuation byte or any higher lead byte gives 0.
            len = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
            // Only the one offending byte is replaced and scanning resumes at the next byte, so a
            // truncated "\xE2\x82" at the end yields two U+FFFD, one per byte.
            if (len == 0 || i + len > s.size() || !is_valid_utf8(s.substr(i, len))) {
                out += "\xEF\xBF\xBD";
                ++i;
                continue;
            }
        }
        out.append(s.substr(i, len));
        i += len;
    }
    return out;
}

// A pure black Rgb packs to 0, so it is swapped for the library's black constant to keep a
// requested black fill or font.
lxw_color_t lxw_color(Rgb c) {
    const std::uint32_t v = c.packed();
    return v == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : v;  // 0 means "no colour" to libxlsxwriter
}

// Builds the cache key for format_for: one field per attribute, each followed by '|', with '-' for
// unset values, so styles with the same set fields share one key; a style with only bold set gives
// "-|-|1|-|-|-|-|-|-|" followed by the \x01 marker.
std::string style_key(const XlsxStyle& s) {
    std::string k;
    auto put_rgb = [&k](const std::optional<Rgb>& c) {
        k += c ? std::to_string(c->packed()) : "-";
        k += '|';
    };
    auto put = [&k](const auto& o) {
        if (o) k += std::to_string(static_cast<long long>(*o));
        else k += '-';
        k += '|';
    };
    put_rgb(s.fill);
    put_rgb(s.font_color);
    put(s.bold);
    put(s.italic);
    k += s.font_size ? std::to_string(*s.font_size) : "-";
    k += '|';
    put(s.border ? std::optional<int>(static_cast<int>(*s.border)) : std::nullopt);
    put(s.align ? std::optional<int>(static_cast<int>(*s.align)) : std::nullopt);
    put(s.valign ? std::optional<int>(static_cast<int>(*s.valign)) : std::nullopt);
    put(s.wrap);
    if (s.number_format) k += *s.number_format;
    else k += '\x01';
    return k;
}

// A default-constructed style means no format at all: format_for returns nullptr for it, which
// libxlsxwriter treats as the default cell format.
bool is_plain(const XlsxStyle& s) { return s == XlsxStyle{}; }

// Turns a workbook_close error into the reason text of save's message; codes not listed fall back
// to lxw_strerror.
std::string close_reason(lxw_error err) {
    switch (err) {
        case LXW_ERROR_CREATING_XLSX_FILE: return "impossibile creare il file (cartella inesistente o non scrivibile)";
        case LXW_ERROR_CREATING_TMPFILE:
        case LXW_ERROR_READING_TMPFILE: return "impossibile usare i file temporanei (disco pieno o cartella temporanea non scrivibile)";
        case LXW_ERROR_MEMORY_MALLOC_FAILED: return "memoria insufficiente";
        case LXW_ERROR_ZIP_FILE_OPERATION:
        case LXW_ERROR_ZIP_PARAMETER_ERROR:
        case LXW_ERROR_ZIP_BAD_ZIP_FILE:
        case LXW_ERROR_ZIP_INTERNAL_ERROR:
        case LXW_ERROR_ZIP_FILE_ADD:
        case LXW_ERROR_ZIP_CLOSE: return "errore durante la compressione del file (disco pieno?)";
        default: return std::string("errore della libreria xlsx (") + lxw_strerror(err) + ")";
    }
}

}  // namespace

// Each field set in over replaces the one in base, unset fields keep base; a set false also wins,
// so base bold = true with over bold = false gives bold = false.
XlsxStyle merged(const XlsxStyle& base, const XlsxStyle& over) {
    XlsxStyle s = base;
    if (over.fill) s.fill = over.fill;
    if (over.font_color) s.font_color = over.font_color;
    if (over.bold) s.bold = over.bold;
    if (over.italic) s.italic = over.italic;
    if (over.font_size) s.font_size = over.font_size;
    if (over.border) s.border = over.border;
    if (over.align) s.align = over.align;
    if (over.valign) s.valign = over.valign;
    if (over.wrap) s.wrap = over.wrap;
    if (over.number_format) s.number_format = over.number_format;
    return s;
}

// Shared by the workbook and all its sheets; sheets hold a reference to it, so it lives behind the
// workbook's unique_ptr and must outlive every XlsxSheet reference handed out.
struct XlsxWorkbookState {
    XlsxOptions options;
    std::string target;
    std::optional<AtomicFile> file;  // emptied, and its temporary file removed, when a save fails
    lxw_workbook* wb = nullptr;
    // A deque keeps references to existing elements valid on push_back, so the XlsxSheet& returned
    // by add_sheet survives later add_sheet calls.
    std::deque<XlsxSheet> sheets;
    std::vector<std::string> folded_names;  // sheet names in lower case, for the unique check
    // Maps style_key to formats created in the library workbook, so repeated styles reuse one
    // format instead of adding one per cell.
    std::unordered_map<std::string, lxw_format*> formats;
    bool finished = false;

    XlsxWorkbookState(std::string t, XlsxOptions o) : options(std::move(o)), target(std::move(t)) {
        file.emplace(target);
    }

    // Returns nullptr for the plain style, a cached format when the key is known, otherwise builds
    // one from the set fields and caches it.
    lxw_format* format_for(const XlsxStyle& s) {
        if (is_plain(s)) return nullptr;
        const std::string key = style_key(s);
        if (auto it = formats.find(key); it != formats.end()) return it->second;
        lxw_format* f = workbook_add_format(wb);
        if (!f) fail("Memoria insufficiente per scrivere il file Excel.");
        if (s.fill) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, lxw_color(*s.fill));
        }
        if (s.font_color) format_set_font_color(f, lxw_color(*s.font_color));
        if (s.bold.value_or(false)) format_set_bold(f);
        if (s.italic.value_or(false)) format_set_italic(f);
        if (s.font_size) format_set_font_size(f, *s.font_size);
        // None leaves the border unset; any value other than Thin or Medium falls through to
        // thick.
        if (s.border && *s.border != XlsxBorder::None) {
            const std::uint8_t b = *s.border == XlsxBorder::Thin     ? LXW_BORDER_THIN
                                   : *s.border == XlsxBorder::Medium ? LXW_BORDER_MEDIUM
                                                                     : LXW_BORDER_THICK;
            format_set_border(f, b);
        }
        // General leaves the horizontal alignment unset; any value other than Left or Center
        // becomes right.
        if (s.align && *s.align != XlsxHAlign::General) {
            format_set_align(f, *s.align == XlsxHAlign::Left     ? LXW_ALIGN_LEFT
                                : *s.align == XlsxHAlign::Center ? LXW_ALIGN_CENTER
                                                                 : LXW_ALIGN_RIGHT);
        }
        // format_set_align also takes vertical constants, so this second call adds to the
        // horizontal alignment rather than replacing it.
        if (s.valign) {
            format_set_align(f, *s.valign == XlsxVAlign::Top      ? LXW_ALIGN_VERTICAL_TOP
                                : *s.valign == XlsxVAlign::Center ? LXW_ALIGN_VERTICAL_CENTER
                                                                  : LXW_ALIGN_VERTICAL_BOTTOM);
        }
        if (s.wrap.value_or(false)) format_set_text_wrap(f);
        if (s.number_format) format_set_num_format(f, s.number_format->c_str());
        formats.emplace(key, f);
        return f;
    }

    // Set by save; every guarded call on the workbook or its sheets checks this first.
    void require_open() const {
        if (finished) fail("La cartella di lavoro Excel è già stata chiusa.");
    }
};

// ---- XlsxSheet ----

XlsxFormat XlsxSheet::format(const XlsxStyle& style) {
    // Produces two formats from one style: plain for numbers, text, booleans and blanks, and
    // datetime for date cells. A style with its own number format uses it for both; otherwise the
    // datetime variant adds options.datetime_format so dates show as dates rather than bare serial
    // numbers.
    wb_.require_open();
    XlsxFormat f;
    f.plain = wb_.format_for(style);
    if (style.number_format) {
        f.datetime = f.plain;
    } else {
        XlsxStyle s = style;
        s.number_format = wb_.options.datetime_format;
        f.datetime = wb_.format_for(s);
    }
    return f;
}

// Runs before each cell write. In constant_memory mode rows must not go backwards: with last row
// 5, row 5 again passes and row 4 fails. last_row_ is updated only after the checks pass.
void XlsxSheet::at(std::uint32_t row, std::uint16_t col) {
    wb_.require_open();
    if (row >= kMaxRows || col >= kMaxColumns)
        fail("La cella " + cell_ref(row, col) + " del foglio \"" + name_ +
             "\" è oltre i limiti di Excel (1.048.576 righe, 16.384 colonne).");
    if (wb_.options.constant_memory) {
        if (last_row_ && row < *last_row_)
            fail("Nel foglio \"" + name_ + "\" le righe vanno scritte dall'alto in basso: la riga " +
                 std::to_string(row + 1) + " viene dopo la riga " + std::to_string(*last_row_ + 1) + ".");
        last_row_ = row;
    }
}

// Converts a library status into an exception naming the cell and sheet; the length error gets its
// own message.
void XlsxSheet::check(int status, std::uint32_t row, std::uint16_t col) const {
    if (status == LXW_NO_ERROR) return;
    if (status == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
        fail("Il testo della cella " + cell_ref(row, col) + " del foglio \"" + name_ +
             "\" supera i 32.767 caratteri ammessi da Excel.");
    fail("Impossibile scrivere la cella " + cell_ref(row, col) + " del foglio \"" + name_ + "\" (" +
         lxw_strerror(static_cast<lxw_error>(status)) + ").");
}

// NaN becomes a blank cell and infinities the text "inf" or "-inf", both with the same format.
void XlsxSheet::put_number(std::uint32_t row, std::uint16_t col, double value, const XlsxFormat& f) {
    if (std::isnan(value)) return put_blank(row, col, f);
    if (std::isinf(value)) return put_text(row, col, value > 0 ? "inf" : "-inf", f);
    at(row, col);
    check(worksheet_write_number(static_cast<lxw_worksheet*>(sheet_), row, col, value,
                                 static_cast<lxw_format*>(f.plain)),
          row, col);
}

// Invalid UTF-8 is repaired before writing. The byte size is tested first so code points are
// counted only for long strings: 20,000 "è" are 40,000 bytes but 20,000 characters and pass.
void XlsxSheet::put_text(std::uint32_t row, std::uint16_t col, std::string_view text, const XlsxFormat& f) {
    if (text.empty()) return put_blank(row, col, f);  // Excel has no empty text cell
    at(row, col);
    std::string s = is_valid_utf8(text) ? std::string(text) : repaired_utf8(text);
    if (s.size() > kMaxTextChars && utf8_length(s) > kMaxTextChars)
        check(LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED, row, col);
    check(worksheet_write_string(static_cast<lxw_worksheet*>(sheet_), row, col, s.c_str(),
                                 static_cast<lxw_format*>(f.plain)),
          row, col);
}

// Uses the datetime format; when ms_to_excel_serial yields no value, the ISO text is written
// instead.
void XlsxSheet::put_datetime(std::uint32_t row, std::uint16_t col, std::int64_t ms, const XlsxFormat& f) {
    const auto serial = ms_to_excel_serial(ms);
    if (!serial) return put_text(row, col, format_iso_datetime(ms), f);
    at(row, col);
    check(worksheet_write_number(static_cast<lxw_worksheet*>(sheet_), row, col, *serial,
                                 static_cast<lxw_format*>(f.datetime)),
          row, col);
}

void XlsxSheet::put_bool(std::uint32_t row, std::uint16_t col, bool value, const XlsxFormat& f) {
    at(row, col);
    check(worksheet_write_boolean(static_cast<lxw_worksheet*>(sheet_), row, col, value ? 1 : 0,
                                  static_cast<lxw_format*>(f.plain)),
          row, col);
}

// at() still runs so bounds and row order are enforced; without a format there is nothing to
// store, because an unformatted blank is just an empty cell.
void XlsxSheet::put_blank(std::uint32_t row, std::uint16_t col, const XlsxFormat& f) {
    at(row, col);
    if (!f.plain) return;
    check(worksheet_write_blank(static_cast<lxw_worksheet*>(sheet_), row, col, static_cast<lxw_format*>(f.plain)),
          row, col);
}

// Dispatches on the cell kind; an Empty cell becomes a blank, written only when the format is not
// plain.
void XlsxSheet::write(std::uint32_t row, std::uint16_t col, const Cell& value, const XlsxFormat& f) {
    switch (value.kind()) {
        case Cell::Kind::Empty: put_blank(row, col, f); break;
        case Cell::Kind::Number: put_number(row, col, value.as_number(), f); break;
        case Cell::Kind::Text: put_text(row, col, value.as_text(), f); break;
        case Cell::Kind::DateTime: put_datetime(row, col, value.as_datetime(), f); break;
        case Cell::Kind::Bool: put_bool(row, col, value.as_bool(), f); break;
    }
}

void XlsxSheet::write(std::uint32_t row, std::uint16_t col, const Cell& value, const XlsxStyle& style) {
    write(row, col, value, format(style));
}

// Only the plain format is needed here, so datetime stays nullptr; this path never reaches
// put_datetime.
void XlsxSheet::write_number(std::uint32_t row, std::uint16_t col, double value, const XlsxStyle& style) {
    put_number(row, col, value, XlsxFormat{wb_.format_for(style), nullptr});
}

void XlsxSheet::write_text(std::uint32_t row, std::uint16_t col, std::string_view text, const XlsxStyle& style) {
    put_text(row, col, text, XlsxFormat{wb_.format_for(style), nullptr});
}

// Goes through format() because put_datetime needs the datetime variant.
void XlsxSheet::write_datetime(std::uint32_t row, std::uint16_t col, std::int64_t ms, const XlsxStyle& style) {
    put_datetime(row, col, ms, format(style));
}

void XlsxSheet::write_bool(std::uint32_t row, std::uint16_t col, bool value, const XlsxStyle& style) {
    put_bool(row, col, value, XlsxFormat{wb_.format_for(style), nullptr});
}

void XlsxSheet::write_blank(std::uint32_t row, std::uint16_t col, const XlsxStyle& style) {
    put_blank(row, col, XlsxFormat{wb_.format_for(style), nullptr});
}

// Accepts first <= last < 16,384 and widths 0 to 255; the negated test also rejects NaN.
void XlsxSheet::set_column_width(std::uint16_t first, std::uint16_t last, double width) {
    wb_.require_open();
    if (first > last || last >= kMaxColumns)
        fail("Colonne fuori dai limiti di Excel nel foglio \"" + name_ + "\".");
    if (!(width >= 0 && width <= 255))
        fail("Larghezza di colonna non valida nel foglio \"" + name_ + "\": Excel ammette da 0 a 255 caratteri.");
    const lxw_error e = worksheet_set_column(static_cast<lxw_worksheet*>(sheet_), first, last, width, nullptr);
    if (e != LXW_NO_ERROR)
        fail("Impossibile impostare la larghezza delle colonne nel foglio \"" + name_ + "\" (" + lxw_strerror(e) + ").");
}

void XlsxSheet::freeze_panes(std::uint32_t row, std::uint16_t col) {
    wb_.require_open();
    worksheet_freeze_panes(static_cast<lxw_worksheet*>(sheet_), row, col);
}

// ---- XlsxWorkbook ----

namespace {

// libxlsxwriter prints its own "[ERROR]" lines on standard error when a save fails (a full
// disk, a folder that refuses the file); the failure reaches the user as one Italian message,
// so standard error is set aside while the library writes the file.
template <typename F>
auto quietly(F&& f) {
    // File descriptor 2 is shared by the whole process, so concurrent saves are serialised;
    // otherwise one could restore the other's descriptor mid-write.
    static std::mutex m;
    const std::lock_guard lock(m);
    // Flushed before redirecting so output already buffered still reaches the real standard error.
    std::fflush(stderr);
    const int saved = ::dup(2);
    const int null = ::open("/dev/null", O_WRONLY);
    // If dup or open fails, the library runs with standard error unchanged.
    if (saved >= 0 && null >= 0) ::dup2(null, 2);
    auto result = f();
    std::fflush(stderr);
    if (saved >= 0) {
        ::dup2(saved, 2);
        ::close(saved);
    }
    if (null >= 0) ::close(null);
    return result;
}

}  // namespace

// The library writes into the AtomicFile's temporary path, never the target; ZIP64 is turned off
// and constant_memory is passed on from the options.
XlsxWorkbook::XlsxWorkbook(std::string target, XlsxOptions options)
    : state_(std::make_unique<XlsxWorkbookState>(std::move(target), std::move(options))) {
    probe_writable(state_->file->temp_path(), state_->target, "Excel");
    lxw_workbook_options o{};
    o.constant_memory = state_->options.constant_memory ? LXW_TRUE : LXW_FALSE;
    o.use_zip64 = LXW_FALSE;
    state_->wb = workbook_new_opt(state_->file->temp_path().c_str(), &o);
    if (!state_->wb) fail("Memoria insufficiente per creare il file Excel \"" + state_->target + "\".");
}

// Frees the library workbook only if save never ran; after save, workbook_close has already
// released it and wb is nullptr.
XlsxWorkbook::~XlsxWorkbook() {
    if (state_ && !state_->finished && state_->wb) lxw_workbook_free(state_->wb);
}

const std::string& XlsxWorkbook::target() const { return state_->target; }

// Names are compared in lower case against those already added, then checked by the library for
// length, characters and apostrophes. A name is recorded only after the worksheet exists, so a
// failed call leaves no trace.
XlsxSheet& XlsxWorkbook::add_sheet(const std::string& name) {
    state_->require_open();
    if (name.empty()) fail("Il nome di un foglio Excel non può essere vuoto.");
    const std::string folded = to_lower(name);
    for (const auto& n : state_->folded_names)
        if (n == folded) fail("Il foglio \"" + name + "\" è già presente nella cartella di lavoro.");
    switch (workbook_validate_sheet_name(state_->wb, name.c_str())) {
        case LXW_NO_ERROR: break;
        case LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED:
            fail("Il nome del foglio \"" + name + "\" supera i 31 caratteri ammessi da Excel.");
        case LXW_ERROR_INVALID_SHEETNAME_CHARACTER:
            fail("Il nome del foglio \"" + name + "\" contiene caratteri non ammessi da Excel ([ ] : * ? / \\).");
        case LXW_ERROR_SHEETNAME_START_END_APOSTROPHE:
            fail("Il nome del foglio \"" + name + "\" non può iniziare o finire con un apostrofo.");
        case LXW_ERROR_SHEETNAME_ALREADY_USED:
            fail("Il foglio \"" + name + "\" è già presente nella cartella di lavoro.");
        default: fail("Nome di foglio non valido: \"" + name + "\".");
    }
    lxw_worksheet* ws = workbook_add_worksheet(state_->wb, name.c_str());
    if (!ws) fail("Impossibile aggiungere il foglio \"" + name + "\".");
    state_->folded_names.push_back(folded);
    state_->sheets.push_back(XlsxSheet(*state_, ws, name));
    return state_->sheets.back();
}

// finished is set first so even a failed save blocks further use and keeps the destructor from
// freeing the workbook again; wb is cleared because workbook_close frees it. Only a successful
// close reaches commit; on any failure the AtomicFile is reset.
void XlsxWorkbook::save() {
    state_->require_open();
    state_->finished = true;
    if (state_->sheets.empty()) workbook_add_worksheet(state_->wb, nullptr);  // Excel needs one sheet
    const lxw_error e = quietly([&] { return workbook_close(state_->wb); });
    state_->wb = nullptr;
    try {
        if (e != LXW_NO_ERROR)
            fail("Impossibile salvare il file Excel \"" + state_->target + "\": " + close_reason(e) + ".");
        state_->file->commit();
    } catch (...) {
        state_->file.reset();
        throw;
    }
}

// ---- Tables ----

void write_table(XlsxSheet& sheet, const Table& table, const XlsxTableOptions& options) {
    const std::size_t ncols = table.column_count();
    const std::size_t nrows = table.row_count();
    // Summed in 64 bits so it cannot wrap: first_row 1,048,575 with a header and no data rows
    // gives 1,048,576 and passes, one data row more fails.
    const std::uint64_t sheet_rows = std::uint64_t{options.first_row} + (options.header ? 1 : 0) + nrows;
    if (sheet_rows > kMaxRows)
        fail("La tabella non entra nel foglio \"" + sheet.name() +
             "\": un foglio Excel contiene al massimo 1.048.576 righe.");
    if (ncols > kMaxColumns)
        fail("La tabella non entra nel foglio \"" + sheet.name() +
             "\": un foglio Excel contiene al massimo 16.384 colonne.");
    // Cannot truncate, since ncols is at most 16,384 after the check above.
    const auto col16 = [](std::size_t c) { return static_cast<std::uint16_t>(c); };

    // Widths beyond the table's columns are ignored, and a width of zero or below keeps the
    // column's default.
    for (std::size_t c = 0; c < ncols && c < options.column_widths.size(); ++c)
        if (options.column_widths[c] > 0) sheet.set_column_width(col16(c), options.column_widths[c]);

    std::uint32_t row = options.first_row;
    if (options.header) {
        for (std::size_t c = 0; c < ncols; ++c) {
            // Header cells use header_style, merged with a per-column override when one exists for
            // that column.
            const XlsxStyle s = c < options.header_column_styles.size()
                                    ? merged(options.header_style, options.header_column_styles[c])
                                    : options.header_style;
            sheet.write_text(row, col16(c), table.column(c).name, s);
        }
        ++row;
    }
    // Column formats are built once; a cell gets its own format only when cell_style returns a
    // non-plain style, merged over its column style, and format() finds it in the cache after the
    // first time.
    std::vector<XlsxFormat> column_formats(ncols);
    static const XlsxStyle kPlain;
    for (std::size_t c = 0; c < ncols; ++c)
        column_formats[c] = sheet.format(c < options.column_styles.size() ? options.column_styles[c] : kPlain);
    for (std::size_t r = 0; r < nrows; ++r, ++row) {
        for (std::size_t c = 0; c < ncols; ++c) {
            // The callback receives table coordinates (r, c), not sheet coordinates, so first_row
            // and the header do not shift them.
            const XlsxStyle* own = options.cell_style ? options.cell_style(r, c) : nullptr;
            const Cell& cell = table.at(r, c);
            if (own && !(*own == kPlain)) {
                const XlsxStyle& column_style = c < options.column_styles.size() ? options.column_styles[c] : kPlain;
                sheet.write(row, col16(c), cell, sheet.format(merged(column_style, *own)));
            } else {
                sheet.write(row, col16(c), cell, column_formats[c]);
            }
        }
    }
}

// One-sheet convenience: opens the workbook, writes the table into a new sheet and saves; if
// writing throws, save is never reached.
void write_table_xlsx(const std::string& path, const std::string& sheet_name, const Table& table,
                      const XlsxTableOptions& options, const XlsxOptions& workbook_options) {
    XlsxWorkbook wb(path, workbook_options);
    write_table(wb.add_sheet(sheet_name), table, options);
    wb.save();
}

}  // namespace corvane
