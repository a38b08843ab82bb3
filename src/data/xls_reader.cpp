/*
 * Opens the OLE2 container, picks its record stream ("Workbook", else "Book") and scans the
 * workbook-global records once, in the constructor. That scan sets the BIFF version, the 1904 date
 * mode, the code page, the date-ness of each XF, the worksheet list with stream offsets and the
 * shared string table. Reading a sheet then seeks a fresh RecordReader to that sheet's BOF and
 * turns cell records into cells through a SheetBuilder, until the matching EOF or until the
 * builder is full. Shared strings are interned in a StringPool that is also handed to each
 * builder, and LabelSst cells point into it.
 */
#include "data/xls_reader.h"

#include <filesystem>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "data/biff_records.h"
#include "data/dates.h"
#include "data/limits.h"
#include "data/number_formats.h"
#include "data/ole2_stream.h"
#include "data/read_error.h"
#include "data/sheet_builder.h"
#include "data/text_encoding.h"

namespace corvane {

namespace {

constexpr const char* kWhat = "una cartella di lavoro Excel (xls)";
// A BIFF8 sheet has 256 columns; a cell beyond them only comes from a damaged file.
constexpr std::size_t kMaxXlsColumns = 256;
// The sheet's own substream and the charts embedded in it.
constexpr int kMaxSubstreamDepth = 2;

// Never returns. It is used for damage found inside the stream, while a file that is not a
// workbook, is too old or is encrypted gets its own message.
[[noreturn]] void damaged(const std::string& what) {
    throw ReadError("Cartella di lavoro Excel (xls) danneggiata: " + what);
}

std::string file_name(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// One worksheet named by a BOUNDSHEET record; read_globals rejects two entries with the same
// offset.
struct SheetEntry {
    std::string name;
    std::uint64_t offset = 0;  // of the sheet's BOF record in the workbook stream
};

// The text of an error value as a cell shows it; empty for a code no version of Excel writes.
std::string_view error_text(std::uint8_t code) {
    // BOOLERR cells and formula results flagged as errors both map their code through here; a code
    // not listed yields no cell at all.
    switch (code) {
        case 0x00: return "#NULL!";
        case 0x07: return "#DIV/0!";
        case 0x0F: return "#VALUE!";
        case 0x17: return "#REF!";
        case 0x1D: return "#NAME?";
        case 0x24: return "#NUM!";
        case 0x2A: return "#N/A";
        default: return {};
    }
}

// Reads a record and the CONTINUE records after it as one run of bytes, from `skip` on.
biff::ContinuedReader continued(biff::RecordReader& records, const biff::Record& first, std::size_t skip) {
    // The first segment skips the bytes the caller has already read; std::min turns a record
    // shorter than `skip` into an empty segment instead of an overrun. For example, a 20-byte
    // LABEL read with skip 6 gives a 14-byte first segment.
    biff::ContinuedReader out;
    out.add_segment(first.data.subspan(std::min(skip, first.data.size())));
    // Only records of type CONTINUE are joined. peek_type leaves any other record unread, so the
    // caller's loop still sees it.
    std::uint16_t type = 0;
    biff::Record more;
    while (records.peek_type(type) && type == biff::kContinue && records.next(more)) out.add_segment(more.data);
    return out;
}

// Keeps the container and stream open for its lifetime; each read_sheet builds a new RecordReader
// over stream_, so sheets can be read in any order and more than once.
class XlsWorkbook {
public:
    explicit XlsWorkbook(const std::string& path) : path_(path), doc_(path, kWhat) {
        // Excel 97-2003 keeps its records in "Workbook", Excel 5.0/95 in "Book".
        stream_ = doc_.open("Workbook");
        if (!stream_) stream_ = doc_.open("Book");
        // No stream under either name means the container holds no workbook of this kind.
        if (!stream_) throw ReadError("Il file " + file_name(path) + " non è " + kWhat + " valida");
        // Must run before any read_sheet: sheets_, strings_, date_xf_, codepage_ and biff5_ are
        // all filled here.
        read_globals();
    }

    const std::vector<SheetEntry>& sheets() const { return sheets_; }

    std::vector<std::string> sheet_names() const {
        std::vector<std::string> out;
        for (const auto& s : sheets_) out.push_back(s.name);
        return out;
    }

    Table read_sheet(std::size_t index, const ReadOptions& options);

private:
    void read_globals();
    void read_shared_strings(biff::RecordReader& records, const biff::Record& sst);
    // A date only when the XF index is within date_xf_, that XF is marked as a date, and 0 <= v <
    // 2958466; an XF index past the table leaves a plain number. For example, v = 45000 under a
    // date XF becomes excel_serial_to_ms(45000, date1904_).
    Cell number(std::uint16_t xf, double v) const {
        if (xf < date_xf_.size() && date_xf_[xf] && v >= 0 && v < 2958466)
            return Cell::datetime(excel_serial_to_ms(v, date1904_));
        return Cell::number(v);
    }

    std::string path_;
    Ole2Document doc_;
    std::unique_ptr<Ole2Stream> stream_;
    // Shared with every SheetBuilder made by read_sheet; strings_ holds pointers to the strings
    // interned here.
    std::shared_ptr<StringPool> pool_ = std::make_shared<StringPool>();
    std::vector<SheetEntry> sheets_;
    // SST entries in file order, indexed by LABELSST records.
    std::vector<const std::string*> strings_;
    // A text of the file. Excel 97-2003 (BIFF8) writes UTF-16 strings with a flags byte; Excel
    // 5.0/95 (BIFF5) byte strings in the workbook's code page, with a count of `count_bytes`.
    std::string biff5_text(std::span<const std::uint8_t> data, std::size_t count_bytes) const {
        // count_bytes is the width of the length prefix, 1 or 2. For example, data {3,'a','b','c'}
        // with count_bytes 1 gives count 3, needs at least 4 bytes, and converts "abc" with
        // codepage_ as set so far. Both size checks keep reads inside `data`.
        if (data.size() < count_bytes) damaged("testo troncato");
        const std::size_t count = count_bytes == 1 ? data[0] : biff::u16(data.data());
        if (data.size() < count_bytes + count) damaged("testo troncato");
        return codepage_to_utf8(
            std::string_view(reinterpret_cast<const char*>(data.data()) + count_bytes, count), codepage_);
    }

    std::vector<bool> date_xf_;  // by XF index: numbers shown as dates
    bool date1904_ = false;
    // Set from the BOF version; selects byte strings (BIFF5) or UTF-16 strings (BIFF8) everywhere
    // below.
    bool biff5_ = false;
    int codepage_ = 1252;  // of BIFF5 byte strings
};

void XlsWorkbook::read_globals() {
    biff::RecordReader records(*stream_);
    biff::Record r;
    // The stream must open with a BOF of at least 4 bytes, whose first u16 is the BIFF version.
    if (!records.next(r) || r.type != biff::kBof || r.data.size() < 4)
        throw ReadError("Il file " + file_name(path_) + " non è " + kWhat + " valida");
    const std::uint16_t version = biff::u16(r.data.data());
    if (version != biff::kBiff8 && version != biff::kBiff5)
        throw ReadError("Il file " + file_name(path_) +
                        " è in un formato di Excel anteriore alla versione 5.0, che non viene letto: salvarlo "
                        "come Excel 97-2003 (xls) o come xlsx");
    biff5_ = version == biff::kBiff5;

    std::unordered_map<int, bool> custom_formats;  // format id -> is a date
    // The format id of each XF in the order read; the position in this vector is the XF index the
    // cells refer to.
    std::vector<std::uint16_t> xf_formats;
    // Sheet offsets seen so far, used to refuse two sheets at one offset.
    std::unordered_set<std::uint64_t> offsets;
    bool end = false;
    // Stops at the globals' own EOF; the sheet substreams after it are read only by read_sheet.
    while (!end && records.next(r)) {
        const auto* d = r.data.data();
        const std::size_t n = r.data.size();
        switch (r.type) {
            case biff::kEof: end = true; break;
            // FILEPASS means the records that follow are encrypted, so nothing more can be read.
            case biff::kFilePass:
                throw ReadError("Il file " + file_name(path_) +
                                " è protetto da password: salvarlo senza password e riprovare");
            case biff::kDateMode:
                if (n >= 2) date1904_ = biff::u16(d) != 0;
                break;
            case biff::kCodePage:
                // Affects only byte strings decoded after this record, since biff5_text reads
                // codepage_ when it is called.
                if (n >= 2) codepage_ = biff::u16(d);
                break;
            case biff::kFormat:
                if (n >= 2) {
                    const int id = biff::u16(d);
                    // After the id, BIFF5 has a byte string with a 1-byte count and BIFF8 a
                    // Unicode string, read here from this record alone. A repeated id overwrites
                    // the earlier entry.
                    if (biff5_) {
                        custom_formats[id] = is_date_format_code(biff5_text(r.data.subspan(2), 1));
                    } else {
                        biff::ContinuedReader code;
                        code.add_segment(r.data.subspan(2));
                        custom_formats[id] = is_date_format_code(code.unicode_string());
                    }
                }
                break;
            case biff::kXf:
                if (n >= 4) xf_formats.push_back(biff::u16(d + 2));
                break;
            case biff::kBoundSheet: {
                // BOUNDSHEET: u32 offset at 0, sheet type at byte 5, name from byte 6.
                if (n < 8) damaged("elenco dei fogli troncato");
                // Worksheets only: chart sheets, macro sheets and modules hold no table.
                if (d[5] != 0) break;
                SheetEntry s{biff5_ ? biff5_text(r.data.subspan(6), 1) : biff::short_unicode_string(r.data.subspan(6)),
                             biff::u32(d)};
                if (!offsets.insert(s.offset).second) damaged("due fogli nello stesso punto del file");
                sheets_.push_back(std::move(s));
                break;
            }
            // read_shared_strings consumes the SST's CONTINUE records from `records`, so this loop
            // resumes after them.
            case biff::kSst: read_shared_strings(records, r); break;
            default: break;
        }
    }
    // Resolved after the loop so that every FORMAT record is known whatever its place. A custom id
    // takes precedence over the built-in table.
    date_xf_.reserve(xf_formats.size());
    for (const auto fmt : xf_formats) {
        auto it = custom_formats.find(fmt);
        date_xf_.push_back(it != custom_formats.end() ? it->second : is_builtin_date_format(fmt));
    }
}

void XlsWorkbook::read_shared_strings(biff::RecordReader& records, const biff::Record& sst) {
    // SST header: total count at 0 (not used), unique count at 4, strings from byte 8.
    if (sst.data.size() < 8) damaged("tabella dei testi troncata");
    const std::uint32_t unique = biff::u32(sst.data.data() + 4);
    auto in = continued(records, sst, 8);
    // Checked over the joined bytes before any string is decoded.
    if (in.total_bytes() > limits::kMaxSharedStringBytes) throw ReadError("Tabella delle stringhe condivise troppo grande");
    // Each entry takes at least three bytes, so a false count cannot make this loop long.
    for (std::uint32_t i = 0; i < unique && !in.at_end(); ++i) {
        // A cap on the entry count, separate from the byte cap above.
        if (strings_.size() >= limits::kMaxSharedStrings) throw ReadError("Tabella delle stringhe condivise troppo grande");
        strings_.push_back(pool_->intern(in.unicode_string()));
    }
}

Table XlsWorkbook::read_sheet(std::size_t index, const ReadOptions& options) {
    // at() throws std::out_of_range for an index past the sheet list.
    const SheetEntry& sheet = sheets_.at(index);
    biff::RecordReader records(*stream_);
    // Checked before seek, so an offset beyond the stream is reported as damage.
    if (sheet.offset >= records.stream_size()) damaged("il foglio '" + sheet.name + "' è fuori dal file");
    records.seek(sheet.offset);
    biff::Record r;
    if (!records.next(r) || r.type != biff::kBof) damaged("il foglio '" + sheet.name + "' non inizia dove indicato");

    // Record rows count from 0, but the builder takes rows from 1, as xlsx references give them:
    // record row 0 goes to builder row 1. Columns pass through unchanged.
    SheetBuilder b(options, pool_);
    const auto put = [&](std::size_t row, std::size_t col, Cell value) {
        if (col >= kMaxXlsColumns) damaged("una cella è oltre l'ultima colonna del foglio");
        b.cell(row + 1, col, value);
    };
    // A formula whose result is a text: the text comes in the STRING record that follows.
    bool pending = false;
    std::size_t pending_row = 0, pending_col = 0;

    // 1 stands for the sheet's own BOF, already read. An embedded chart's BOF raises it to 2, a
    // third level throws, and the EOF that brings it to 0 ends the sheet.
    int depth = 1;
    // Also stops once the builder is full, so reading only the first rows does not walk the whole
    // substream.
    while (!b.full() && records.next(r)) {
        const auto* d = r.data.data();
        const std::size_t n = r.data.size();
        if (r.type == biff::kBof) {
            if (++depth > kMaxSubstreamDepth) damaged("sezioni annidate nel foglio '" + sheet.name + "'");
            continue;
        }
        if (r.type == biff::kEof) {
            if (--depth == 0) break;
            continue;
        }
        if (depth > 1) continue;  // an embedded chart
        // A STRING record counts only right after a text-result FORMULA; any other STRING is
        // ignored.
        if (r.type == biff::kString) {
            if (pending) {
                pending = false;
                std::string s;
                // BIFF5 writes a byte string with a 2-byte count; BIFF8 writes a Unicode string
                // that may go on into CONTINUE records.
                if (biff5_) {
                    s = biff5_text(r.data, 2);
                } else {
                    auto in = continued(records, r, 0);
                    s = in.unicode_string();
                }
                if (!s.empty()) put(pending_row, pending_col, b.text(s));
            }
            continue;
        }
        // SHRFMLA, ARRAY and TABLE may stand between a FORMULA and its STRING, so only they keep
        // the pending cell.
        if (r.type != biff::kShrFmla && r.type != biff::kArray && r.type != biff::kTable) pending = false;
        switch (r.type) {
            case biff::kNumber:
                // NUMBER: row, column, XF, then an 8-byte double at offset 6, 14 bytes in all.
                if (n >= 14) put(biff::u16(d), biff::u16(d + 2), number(biff::u16(d + 4), biff::f64(d + 6)));
                break;
            case biff::kRk:
                // RK: the same header with a 4-byte RK value at offset 6.
                if (n >= 10) put(biff::u16(d), biff::u16(d + 2), number(biff::u16(d + 4), biff::rk_to_double(biff::u32(d + 6))));
                break;
            case biff::kMulRk:
                if (n >= 6) {
                    const std::size_t row = biff::u16(d), first = biff::u16(d + 2);
                    // After row and first column come 6-byte (XF, RK) pairs, then a 2-byte last
                    // column that is not read. The count comes from the size: n = 18 gives (18 -
                    // 6) / 6 = 2 cells, at first and first + 1.
                    const std::size_t count = (n - 6) / 6;
                    for (std::size_t k = 0; k < count; ++k) {
                        const auto* p = d + 4 + 6 * k;
                        put(row, first + k, number(biff::u16(p), biff::rk_to_double(biff::u32(p + 2))));
                    }
                }
                break;
            case biff::kLabelSst:
                if (n >= 10) {
                    // The shared-string index is a u32 at offset 6, after row, column and XF.
                    const std::uint32_t i = biff::u32(d + 6);
                    if (i >= strings_.size()) damaged("riferimento a un testo condiviso inesistente");
                    if (!strings_[i]->empty()) put(biff::u16(d), biff::u16(d + 2), Cell::text(strings_[i]));
                }
                break;
            case biff::kLabel:
            case biff::kRString:
                if (n >= 6) {
                    // Taken first: reading on into CONTINUE records may refill the buffer under d.
                    const std::size_t row = biff::u16(d), col = biff::u16(d + 2);
                    std::string s;
                    if (biff5_) {
                        s = biff5_text(r.data.subspan(6), 2);
                    } else {
                        auto in = continued(records, r, 6);
                        s = in.unicode_string();
                    }
                    if (!s.empty()) put(row, col, b.text(s));
                }
                break;
            case biff::kBoolErr:
                // A boolean, or an error value (#N/A, #DIV/0! ...) read as its text.
                if (n >= 8) {
                    // Byte 6 holds the value and byte 7 the kind: 0 for a boolean, anything else
                    // for an error code.
                    if (d[7] == 0) {
                        put(biff::u16(d), biff::u16(d + 2), Cell::boolean(d[6] != 0));
                    } else if (const auto text = error_text(d[6]); !text.empty()) {
                        put(biff::u16(d), biff::u16(d + 2), b.text(text));
                    }
                }
                break;
            case biff::kFormula:
                if (n >= 14) {
                    const std::size_t row = biff::u16(d), col = biff::u16(d + 2);
                    // The 8 result bytes at 6..13 are a double unless bytes 12..13 are 0xFFFF;
                    // then byte 6 gives the kind and byte 8 the value. For example, 01 00 01 00 00
                    // 00 FF FF reads as boolean true.
                    if (biff::u16(d + 12) != 0xFFFF) {
                        put(row, col, number(biff::u16(d + 4), biff::f64(d + 6)));
                    } else if (d[6] == 0) {
                        pending = true;
                        pending_row = row;
                        pending_col = col;
                    } else if (d[6] == 1) {
                        put(row, col, Cell::boolean(d[8] != 0));
                    } else if (d[6] == 2) {
                        if (const auto text = error_text(d[8]); !text.empty()) put(row, col, b.text(text));
                    }
                    // 3: an empty text, an empty cell.
                }
                break;
            default: break;
        }
    }
    return b.finish();
}

}  // namespace

Table read_xls(const std::string& path, const ReadOptions& options) {
    XlsWorkbook wb(path);
    // select_sheet picks the index from the worksheet names and the options.
    return wb.read_sheet(select_sheet(wb.sheet_names(), options), options);
}

std::vector<NamedTable> read_xls_all(const std::string& path, const ReadOptions& options) {
    XlsWorkbook wb(path);
    std::vector<NamedTable> out;
    // Every worksheet in BOUNDSHEET order, over one XlsWorkbook, so the globals and the shared
    // strings are read once.
    for (std::size_t i = 0; i < wb.sheets().size(); ++i) out.push_back(NamedTable{wb.sheets()[i].name, wb.read_sheet(i, options)});
    return out;
}

// Opens the file and reads its globals, shared strings included, but no sheet.
std::vector<std::string> xls_sheet_names(const std::string& path) { return XlsWorkbook(path).sheet_names(); }

}  // namespace corvane
