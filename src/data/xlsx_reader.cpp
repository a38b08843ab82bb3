/*
 * Reads an xlsx workbook, from a zip file or from parts held in memory, through one PartSource.
 * Opening follows the package relationships to the workbook part and its own relationships to the
 * sheets, the shared strings and the styles; the styles give which xf indexes show numbers as
 * dates. Shared strings load once, on the first sheet read, into a StringPool that every
 * SheetBuilder also gets. A sheet's bytes go to an XmlScanner driving a SheetParser, which either
 * takes a plain whole <c> element in one pass or follows start, text and end events, and hands
 * each cell to the builder. Inflation and scanning stop once the builder is full.
 */
#include "data/xlsx_reader.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include <charconv>
#include <cstring>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>

#include "data/dates.h"
#include "data/fast_xml.h"
#include "data/limits.h"
#include "data/number_formats.h"
#include "data/progress.h"
#include "data/read_error.h"
#include "data/sheet_builder.h"
#include "data/text_encoding.h"
#include "data/xlsx_parts.h"
#include "data/xml_stream.h"
#include "data/zip_archive.h"

namespace corvane {

namespace {

constexpr const char* kWhat = "una cartella di lavoro Excel (xlsx)";

// The parts of a workbook: from its zip file, or already inflated in memory (handed over in
// chunks of a chosen size, so a test sees every way a part can be cut).
class PartSource {
public:
    explicit PartSource(const ZipArchive& zip) : zip_(&zip) {}
    // A chunk of 0 becomes 1, so the stream loops always advance. Both constructors keep only a
    // pointer: the zip or the map must outlive this object.
    PartSource(const std::map<std::string, std::string>& parts, std::size_t chunk)
        : parts_(&parts), chunk_(std::max<std::size_t>(chunk, 1)) {}

    bool has(std::string_view name) const { return zip_ ? zip_->has(name) : find(name) != nullptr; }

    // The inflated size of a part, as far as it is known beforehand (progress is measured on it).
    std::optional<std::uint64_t> announced_size(std::string_view name) const {
        // For parts in memory the size is exact; a missing part gives nullopt.
        if (zip_) return zip_->announced_size(name);
        const std::string* bytes = find(name);
        return bytes ? std::optional<std::uint64_t>(bytes->size()) : std::nullopt;
    }

    void stream(std::string_view name, const std::function<void(const char*, std::size_t)>& sink) const {
        if (zip_) return zip_->stream(name, sink);
        const std::string* bytes = find(name);
        if (!bytes) throw ReadError("Parte mancante nella cartella di lavoro: " + std::string(name));
        // Pieces of chunk_ bytes with a shorter last one: 10 bytes at chunk 4 are fed as 4, 4, 2.
        // An empty part calls the sink never.
        for (std::size_t at = 0; at < bytes->size(); at += chunk_)
            sink(bytes->data() + at, std::min(chunk_, bytes->size() - at));
    }

    void stream_pipelined(std::string_view name, const std::function<void(const char*, std::size_t)>& sink,
                          const std::function<bool()>& stop) const {
        if (zip_) return zip_->stream_pipelined(name, sink, stop);
        const std::string* bytes = find(name);
        if (!bytes) throw ReadError("Parte mancante nella cartella di lavoro: " + std::string(name));
        // stop() is asked before each piece, so a builder that fills up mid-part ends the feed at
        // the next piece boundary.
        for (std::size_t at = 0; at < bytes->size() && !stop(); at += chunk_)
            sink(bytes->data() + at, std::min(chunk_, bytes->size() - at));
    }

private:
    // As in a zip: without a leading '/', the exact name first, then regardless of case.
    const std::string* find(std::string_view name) const {
        // For example, "/XL/Workbook.xml" misses the exact lookup and then matches
        // "xl/workbook.xml" in the ASCII-only case-folding scan. That scan walks every part, so it
        // runs only after the map lookup fails.
        if (!name.empty() && name.front() == '/') name.remove_prefix(1);
        if (auto it = parts_->find(std::string(name)); it != parts_->end()) return &it->second;
        auto lower = [](std::string_view v) {
            std::string out(v);
            for (auto& c : out)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            return out;
        };
        const std::string wanted = lower(name);
        for (const auto& [n, bytes] : *parts_)
            if (lower(n) == wanted) return &bytes;
        return nullptr;
    }

    // Exactly one of zip_ and parts_ is set, by the constructor used.
    const ZipArchive* zip_ = nullptr;
    const std::map<std::string, std::string>* parts_ = nullptr;
    std::size_t chunk_ = 1;
};

struct SheetRef {
    std::string name;
    std::string part;
};

// An empty part name means the workbook has no relationship of that kind.
struct Workbook {
    std::vector<SheetRef> sheets;
    bool date1904 = false;
    std::string shared_strings_part;
    std::string styles_part;
};

// "xl/workbook.xml" gives "xl/", keeping the slash so a name can be appended; a name without a
// slash gives "".
std::string dir_of(const std::string& part) {
    const auto slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// Resolves a relationship target against the folder of the part that owns it.
std::string resolve_target(const std::string& base_dir, const std::string& target) {
    // An absolute target drops its slash; a relative one is joined and normalised, and any "../"
    // left at the front is removed. With base "xl/", "worksheets/sheet1.xml" gives
    // "xl/worksheets/sheet1.xml" and "../../a.xml" gives "a.xml".
    if (!target.empty() && target.front() == '/') return target.substr(1);
    std::filesystem::path p = std::filesystem::path(base_dir) / target;
    std::string s = p.lexically_normal().generic_string();
    std::size_t up = 0;
    while (s.compare(up, 3, "../") == 0) up += 3;
    s.erase(0, up);
    return s;
}

template <typename Handler>
void parse_part(const PartSource& zip, const std::string& part, Handler&& setup) {
    XmlStream xml(part);
    // Callbacks must be installed before the first byte is fed; finish() follows the last piece.
    setup(xml);
    zip.stream(part, [&](const char* p, std::size_t n) { xml.feed(p, n); });
    xml.finish();
}

struct Relationship {
    std::string type;
    std::string target;
};

std::unordered_map<std::string, Relationship> read_rels(const PartSource& zip, const std::string& rels_part,
                                                        const std::string& base_dir) {
    std::unordered_map<std::string, Relationship> out;
    // A missing relationships part yields an empty map rather than an error.
    if (!zip.has(rels_part)) return out;
    parse_part(zip, rels_part, [&](XmlStream& xml) {
        xml.on_start = [&](std::string_view name, XmlStream::Attrs a) {
            if (name != "Relationship") return;
            const char* id = XmlStream::attr(a, "Id");
            const char* target = XmlStream::attr(a, "Target");
            const char* type = XmlStream::attr(a, "Type");
            // Id and Target are required, while a missing Type becomes empty; a repeated Id keeps
            // the last entry.
            if (!id || !target) return;
            out[id] = Relationship{type ? type : "", resolve_target(base_dir, target)};
        };
    });
    return out;
}

bool ends_with(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool truthy(const char* v) { return v && (std::strcmp(v, "1") == 0 || std::strcmp(v, "true") == 0); }

Workbook read_workbook_info(const PartSource& zip) {
    // Used when no officeDocument relationship exists; with several, the last one read wins.
    std::string workbook_part = "xl/workbook.xml";
    for (const auto& [id, rel] : read_rels(zip, "_rels/.rels", ""))
        if (ends_with(rel.type, "/officeDocument")) workbook_part = rel.target;
    if (!zip.has(workbook_part)) throw ReadError("Il file non è " + std::string(kWhat) + " leggibile: manca il workbook");

    // For "xl/workbook.xml" this reads "xl/_rels/workbook.xml.rels", resolving targets against
    // "xl/".
    const auto rels = read_rels(zip, dir_of(workbook_part) + "_rels/" +
                                         std::filesystem::path(workbook_part).filename().string() + ".rels",
                                dir_of(workbook_part));
    Workbook wb;
    for (const auto& [id, rel] : rels) {
        if (ends_with(rel.type, "/sharedStrings")) wb.shared_strings_part = rel.target;
        if (ends_with(rel.type, "/styles")) wb.styles_part = rel.target;
    }
    // Sheet parts already taken, to refuse a second sheet on the same part.
    std::unordered_set<std::string> parts;
    parse_part(zip, workbook_part, [&](XmlStream& xml) {
        xml.on_start = [&](std::string_view name, XmlStream::Attrs a) {
            if (name == "workbookPr") {
                wb.date1904 = truthy(XmlStream::attr(a, "date1904"));
            } else if (name == "sheet") {
                const char* n = XmlStream::attr(a, "name");
                const char* rid = XmlStream::attr(a, "id");
                // A sheet without a name, without an id, or whose id is not in the relationships
                // is skipped.
                if (!n || !rid) return;
                auto it = rels.find(rid);
                if (it == rels.end()) return;
                // Two sheets on one part only come from a damaged file, and would read it twice.
                if (!parts.insert(it->second.target).second)
                    throw ReadError("Il file non è " + std::string(kWhat) + " leggibile: due fogli nella stessa parte");
                // Sheets keep the order of the workbook part, which is what select_sheet and
                // read_all index into.
                wb.sheets.push_back(SheetRef{n, it->second.target});
            }
        };
    });
    return wb;
}

// Which cell styles (by xf index) show numbers as dates.
std::vector<bool> read_date_styles(const PartSource& zip, const std::string& part) {
    std::vector<bool> out;
    // With no styles every number reads as a number, since convert checks the index against an
    // empty vector.
    if (part.empty() || !zip.has(part)) return out;
    std::unordered_map<int, bool> custom;
    bool in_cell_xfs = false;
    parse_part(zip, part, [&](XmlStream& xml) {
        xml.on_start = [&](std::string_view name, XmlStream::Attrs a) {
            if (name == "numFmt") {
                const char* id = XmlStream::attr(a, "numFmtId");
                const char* code = XmlStream::attr(a, "formatCode");
                // atoi gives 0 for an id that is not a number.
                if (id && code) custom[std::atoi(id)] = is_date_format_code(code);
            } else if (name == "cellXfs") {
                in_cell_xfs = true;
            } else if (name == "xf" && in_cell_xfs) {
                const char* id = XmlStream::attr(a, "numFmtId");
                const int fmt = id ? std::atoi(id) : 0;
                auto it = custom.find(fmt);
                out.push_back(it != custom.end() ? it->second : is_builtin_date_format(fmt));
            }
        };
        xml.on_end = [&](std::string_view name) {
            if (name == "cellXfs") in_cell_xfs = false;
        };
    });
    return out;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The UTF-16 unit of an escape "_xHHHH_" at s[i], or -1 when there is none there.
int escape_at(std::string_view s, std::size_t i) {
    // Needs all 7 characters from i on. For example, "_x000D_" gives 13; a non-hex digit or a
    // missing closing '_' gives -1.
    if (s.size() - i < 7 || s[i] != '_' || s[i + 1] != 'x' || s[i + 6] != '_') return -1;
    int unit = 0;
    for (std::size_t k = i + 2; k < i + 6; ++k) {
        const int d = hex_digit(s[k]);
        if (d < 0) return -1;
        unit = unit * 16 + d;
    }
    return unit;
}

// Strings of a workbook write the characters XML cannot hold (and a literal "_x" sequence,
// as "_x005F_") as "_xHHHH_", a UTF-16 unit in hex; a pair of them makes a character beyond the
// basic plane. Decodes them in place; most texts hold none and are left untouched.
void decode_escapes(std::string& s) {
    // Texts without "_x" return at once and are not copied.
    const auto first = s.find("_x");
    if (first == std::string::npos) return;
    std::string out(s, 0, first);
    std::u16string units;
    for (std::size_t i = first; i < s.size();) {
        int unit = escape_at(s, i);
        if (unit < 0) {
            out.push_back(s[i++]);
            continue;
        }
        units.assign(1, static_cast<char16_t>(unit));
        i += 7;
        // A high surrogate takes the next escape with it only when that one is a low surrogate;
        // otherwise it is passed on alone.
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const int low = escape_at(s, i);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                units.push_back(static_cast<char16_t>(low));
                i += 7;
            }
        }
        append_utf16_as_utf8(out, units);
    }
    s = std::move(out);
}

// One entry per <si>, with the text of all its <t> runs joined, so rich text reads as plain text.
// Text inside <rPh> runs is left out. Both the entry count and the total bytes are capped.
std::vector<const std::string*> read_shared_strings(const PartSource& zip, const std::string& part, StringPool& pool) {
    std::vector<const std::string*> out;
    if (part.empty() || !zip.has(part)) return out;
    std::string current;
    bool in_t = false;
    int in_phonetic = 0;
    std::uint64_t total_bytes = 0;
    parse_part(zip, part, [&](XmlStream& xml) {
        xml.on_start = [&](std::string_view name, XmlStream::Attrs) {
            if (name == "si") {
                current.clear();
            } else if (name == "t") {
                // A <t> opened inside an <rPh> does not capture.
                in_t = in_phonetic == 0;
            } else if (name == "rPh") {
                ++in_phonetic;
            }
        };
        xml.on_end = [&](std::string_view name) {
            if (name == "t") {
                in_t = false;
            } else if (name == "rPh") {
                --in_phonetic;
            } else if (name == "si") {
                if (out.size() >= limits::kMaxSharedStrings)
                    throw ReadError("Tabella delle stringhe condivise troppo grande");
                decode_escapes(current);
                out.push_back(pool.intern(current));
            }
        };
        xml.on_text = [&](const char* s, int len) {
            if (!in_t) return;
            total_bytes += static_cast<std::uint64_t>(len);
            if (total_bytes > limits::kMaxSharedStringBytes)
                throw ReadError("Tabella delle stringhe condivise troppo grande");
            current.append(s, static_cast<std::size_t>(len));
        };
    });
    return out;
}


// Digits only, at most `limit`; false when empty, not a number or over the limit.
bool parse_count(const char* p, const char* e, std::size_t limit, std::size_t& out) {
    // The limit is checked after each digit, so a long run of digits stops as soon as it passes
    // the limit. For example, "123" with limit 1000 gives 123, while "12a" and "" give false.
    if (p == e) return false;
    std::size_t v = 0;
    for (; p < e; ++p) {
        const unsigned d = static_cast<unsigned char>(*p) - '0';
        if (d > 9) return false;
        v = v * 10 + d;
        if (v > limit) return false;
    }
    out = v;
    return true;
}

// "AB12" -> column 27 (zero-based), row 12. Returns false when malformed.
bool parse_ref_view(std::string_view ref, std::size_t& col, std::size_t& row) {
    // Only upper-case letters count, and row 0 is refused. "AB12": A gives 1, then 1 * 26 + 2 =
    // 28, so col = 27 and row = 12.
    std::size_t i = 0, c = 0;
    while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z') {
        c = c * 26 + static_cast<std::size_t>(ref[i] - 'A' + 1);
        if (c > limits::kMaxColumns) return false;
        ++i;
    }
    if (i == 0) return false;
    std::size_t r = 0;
    if (!parse_count(ref.data() + i, ref.data() + ref.size(), limits::kMaxRows, r) || r == 0) return false;
    col = c - 1;
    row = r;
    return true;
}

// A number written as a plain integer of up to 15 digits is exact as a double: it is read
// without the general conversion, which most cells of a dispensing sheet would otherwise pay.
bool parse_small_integer(const char* p, const char* e, double& out) {
    // "-42" gives -42.0. Input such as "-", "+5" and "1.5", or more than 15 digits, returns false
    // and is left to the general conversion.
    const bool negative = p < e && *p == '-';
    if (negative) ++p;
    if (p == e || e - p > 15) return false;
    std::int64_t v = 0;
    for (; p < e; ++p) {
        const unsigned d = static_cast<unsigned char>(*p) - '0';
        if (d > 9) return false;
        v = v * 10 + d;
    }
    out = negative ? -static_cast<double>(v) : static_cast<double>(v);
    return true;
}

[[noreturn]] void damaged(const std::string& why) {
    throw ReadError("Foglio danneggiato nella cartella di lavoro Excel (xlsx): " + why);
}

// The events of a worksheet, turned into cells. Element names are told apart by their length
// and first letter, and a cell's attributes are read in one pass.
class SheetParser {
public:
    // Holds references: the builder, the strings and the date styles must outlive the parser.
    SheetParser(SheetBuilder& builder, const std::vector<const std::string*>& strings,
                const std::vector<bool>& date_styles, bool date1904)
        : b_(builder), strings_(strings), date_styles_(date_styles), date1904_(date1904) {}

    void start(std::string_view name, const std::vector<XmlAttr>& a) {
        // Names are dispatched by length first, so each event costs one or two character compares.
        switch (name.size()) {
            case 1:
                if (name[0] == 'c') {
                    start_cell(a);
                } else if (name[0] == 'v') {
                    // An inline string's value is its <is> text alone, whatever <v> says.
                    if (type_ != Type::Inline) {
                        capture_ = true;
                        has_value_ = true;
                    }
                } else if (name[0] == 't' && in_is_ && phonetic_ == 0) {
                    capture_ = true;
                }
                break;
            case 2:
                // Only an inline-string cell takes its value from <is>.
                if (name == "is" && type_ == Type::Inline) {
                    in_is_ = true;
                    has_value_ = true;
                }
                break;
            case 3:
                // Row starts and phonetic-run nesting are the only other elements tracked.
                if (name == "row") start_row(a);
                else if (name == "rPh") ++phonetic_;
                break;
            default: break;
        }
    }

    void end(std::string_view name) {
        switch (name.size()) {
            case 1:
                // The value can come in several text pieces, gathered in value_ until the cell
                // closes.
                if (name[0] == 'v' || name[0] == 't') {
                    capture_ = false;
                } else if (name[0] == 'c') {
                    in_cell_ = false;
                    capture_ = false;
                    // A cell outside every row has no place in the table: it is left out.
                    if (has_value_ && row_ > 0) b_.cell(row_, col_, convert(value_));
                }
                break;
            case 2:
                if (name == "is") in_is_ = false;
                break;
            case 3:
                if (name == "rPh") --phonetic_;
                break;
            default: break;
        }
    }

    void text(std::string_view piece) {
        // Text outside <v>, or outside <is><t>, is dropped.
        if (capture_) value_.append(piece);
    }

    bool done() const { return b_.full(); }

    // A whole cell in the plain form sheets are written in: "<c r s t/>", "<c r s t></c>",
    // "<c r s t><v>text</v></c>" or "<c r s t><is><t>text</t></is></c>", with no reference,
    // carriage return or prefix in it. Anything else is left to the scanner.
    std::size_t whole_element(const char* p, const char* e) {
        // p points at '<'. The return value is the number of bytes consumed, or 0 to fall back to
        // the scanner, with no parser state touched. For example, <c r="B2" s="3"><v>7</v></c>
        // gives 28: row 2, column 1, style 3, number 7.
        if (e - p < 5 || p[1] != 'c' || in_cell_) return 0;
        const char* q = p + 2;
        if (*q != ' ' && *q != '>' && *q != '/') return 0;
        std::string_view attr[3];  // r, s, t
        bool seen[3] = {false, false, false};
        while (true) {
            while (q < e && (*q == ' ' || *q == '\t' || *q == '\n')) ++q;
            if (q >= e) return 0;
            if (*q == '>' || *q == '/') break;
            const char* ns = q;
            while (q < e && ((*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z'))) ++q;
            if (q >= e || *q != '=' || q == ns) return 0;
            const std::size_t name_len = static_cast<std::size_t>(q - ns);
            if (++q >= e || (*q != '"' && *q != '\'')) return 0;
            const char quote = *q++;
            const char* vs = q;
            while (q < e && *q != quote) {
                // Entities, angle brackets and carriage returns would need decoding or
                // normalising, so any of them sends the element back to the scanner.
                if (*q == '&' || *q == '<' || *q == '>' || *q == '\r') return 0;
                ++q;
            }
            if (q >= e) return 0;
            // As in start_cell, the first of each r, s and t counts and any other attribute is
            // ignored.
            if (name_len == 1) {
                const int k = *ns == 'r' ? 0 : *ns == 's' ? 1 : *ns == 't' ? 2 : -1;
                if (k >= 0 && !seen[k]) {
                    attr[k] = std::string_view(vs, static_cast<std::size_t>(q - vs));
                    seen[k] = true;
                }
            }
            ++q;
        }
        // A token of known length compares as a word or two, not through a library call.
        const auto ahead = [&]<std::size_t N>(const char (&token)[N]) {
            return static_cast<std::size_t>(e - q) >= N - 1 && std::memcmp(q, token, N - 1) == 0;
        };
        std::string_view value;
        bool has_value = false;
        bool inline_text = false;
        // A self-closing cell has no value but still moves the column.
        if (*q == '/') {
            if (!ahead("/>")) return 0;
            q += 2;
        } else {
            ++q;
            inline_text = phonetic_ == 0 && ahead("<is><t>");
            if (inline_text || ahead("<v>")) {
                q += inline_text ? 7 : 3;
                const char* vs = q;
                // The value ends at the first '<'; the exact closing sequence must follow it.
                while (q < e && *q != '<') {
                    if (*q == '&' || *q == '\r') return 0;
                    ++q;
                }
                value = std::string_view(vs, static_cast<std::size_t>(q - vs));
                if (inline_text ? !ahead("</t></is></c>") : !ahead("</v></c>")) return 0;
                q += inline_text ? 13 : 8;
                has_value = true;
            } else if (ahead("</c>")) {
                q += 4;
            } else {
                return 0;
            }
        }
        // Position, style and type change only once the whole element has matched.
        set_position(attr[0]);
        style_ = style_of(attr[1]);
        type_ = type_of(attr[2]);
        // An inline string takes its value from <is> only; any other cell from <v> only.
        if (inline_text != (type_ == Type::Inline)) has_value = false;
        if (has_value && row_ > 0) b_.cell(row_, col_, convert(value));
        return static_cast<std::size_t>(q - p);
    }

private:
    // Without a usable reference the cell takes the next column. After a row start col_ is the
    // largest size_t, so the first such cell wraps to column 0.
    void set_position(std::string_view r) {
        std::size_t cc = 0, rr = 0;
        if (!r.empty() && parse_ref_view(r, cc, rr)) {
            col_ = cc;
            row_ = rr;
        } else {
            ++col_;
            // Also stops a long run of cells without a reference from growing the column without
            // bound.
            if (col_ >= limits::kMaxColumns) throw ReadError("Colonna fuori dai limiti del foglio");
        }
    }

    void start_cell(const std::vector<XmlAttr>& a) {
        // Both the event path and whole_element refuse a <c> while another cell is open.
        if (in_cell_) damaged("una cella si apre dentro un'altra");
        in_cell_ = true;
        // The first of each attribute counts, as a lookup by name would find it.
        std::string_view r, s, t;
        bool has_r = false, has_s = false, has_t = false;
        for (const auto& x : a) {
            if (x.name.size() != 1) continue;
            switch (x.name[0]) {
                case 'r': if (!has_r) { r = x.value; has_r = true; } break;
                case 's': if (!has_s) { s = x.value; has_s = true; } break;
                case 't': if (!has_t) { t = x.value; has_t = true; } break;
                default: break;
            }
        }
        set_position(r);
        style_ = style_of(s);
        type_ = type_of(t);
        // Clears what the previous cell left behind.
        value_.clear();
        has_value_ = false;
        in_is_ = false;
    }

    void start_row(const std::vector<XmlAttr>& a) {
        // A row start inside an open cell would leave that cell without a column.
        if (in_cell_) damaged("una riga inizia dentro una cella");
        std::string_view r;
        for (const auto& x : a)
            if (x.name == "r") {
                r = x.value;
                break;
            }
        // The leading digits count, as a number conversion reads them.
        const char* digits_end = r.data();
        while (digits_end < r.data() + r.size() && *digits_end >= '0' && *digits_end <= '9') ++digits_end;
        std::size_t rr = 0;
        // "12x" reads as row 12; a missing, zero or too-large r gives the row after the previous
        // one.
        if (parse_count(r.data(), digits_end, limits::kMaxRows, rr) && rr > 0)
            row_ = rr;
        else
            ++row_;
        col_ = static_cast<std::size_t>(-1);
    }

private:
    enum class Type { Number, Shared, Str, Inline, Bool, Error, Date };

    // A style index: plain digits directly, anything odd as a number conversion reads it.
    static int style_of(std::string_view s) {
        std::size_t v = 0;
        if (parse_count(s.data(), s.data() + s.size(), 1u << 20, v)) return static_cast<int>(v);
        int odd = 0;
        std::from_chars(s.data(), s.data() + s.size(), odd);
        return odd;
    }

    static Type type_of(std::string_view t) {
        // No t attribute means a number, and any type not listed reads as text.
        if (t.empty()) return Type::Number;
        if (t.size() == 1) {
            switch (t[0]) {
                case 'n': return Type::Number;
                case 's': return Type::Shared;
                case 'b': return Type::Bool;
                case 'e': return Type::Error;
                case 'd': return Type::Date;
                default: return Type::Str;
            }
        }
        if (t == "s") return Type::Shared;
        if (t == "str") return Type::Str;
        if (t == "inlineStr") return Type::Inline;
        if (t == "b") return Type::Bool;
        if (t == "e") return Type::Error;
        if (t == "d") return Type::Date;
        return Type::Str;
    }

    Cell convert(std::string_view value) {
        switch (type_) {
            case Type::Shared: {
                // "<v/>": no string at all, an empty cell.
                if (value.empty()) return Cell();
                std::size_t idx = 0;
                if (std::from_chars(value.data(), value.data() + value.size(), idx).ec != std::errc() ||
                    idx >= strings_.size())
                    throw ReadError("Riferimento a una stringa condivisa inesistente");
                const std::string* s = strings_[idx];
                return s->empty() ? Cell() : Cell::text(s);
            }
            case Type::Str:
            case Type::Inline: {
                if (value.empty()) return Cell();
                // Escapes are decoded only when "_x" occurs, so most texts skip the copy.
                if (value.find("_x") == std::string_view::npos) return b_.text_in_column(col_, value);
                std::string decoded(value);
                decode_escapes(decoded);
                return b_.text_in_column(col_, decoded);
            }
            case Type::Bool: return Cell::boolean(value == "1" || value == "true");
            // An error value ("#DIV/0!", "#N/A", ...) reads as its text.
            case Type::Error: return value.empty() ? Cell() : b_.text_in_column(col_, value);
            case Type::Date: {
                // Day-first text; text that does not parse gives an empty cell.
                auto ms = parse_date_text(value, DateOrder::DayFirst);
                return ms ? Cell::datetime(*ms) : Cell();
            }
            case Type::Number: {
                const char* p = value.data();
                const char* e = p + value.size();
                while (p < e && *p == ' ') ++p;
                if (p == e) return Cell();
                double v = 0;
                // Leading spaces are skipped. "  12" takes the fast path and gives 12, "1e3" falls
                // to from_chars and gives 1000, and "abc" becomes a text cell of the raw value.
                // from_chars needs only a leading number, so "12abc" gives 12.
                if (!parse_small_integer(p, e, v) && std::from_chars(p, e, v).ec != std::errc()) return b_.text(value);
                if (style_ >= 0 && static_cast<std::size_t>(style_) < date_styles_.size() && date_styles_[style_] &&
                    v >= 0 && v < 2958466)
                    return Cell::datetime(excel_serial_to_ms(v, date1904_));
                return Cell::number(v);
            }
        }
        return Cell();
    }

    SheetBuilder& b_;
    const std::vector<const std::string*>& strings_;
    const std::vector<bool>& date_styles_;
    bool date1904_;
    // 0 until the first row start; cells before it are left out.
    std::size_t row_ = 0;
    std::size_t col_ = 0;
    int style_ = 0;
    Type type_ = Type::Number;
    std::string value_;
    bool capture_ = false;
    bool has_value_ = false;
    bool in_is_ = false;
    bool in_cell_ = false;
    // A nesting depth, so an <rPh> inside an <rPh> still counts right.
    int phonetic_ = 0;
};

// archive is declared before zip because zip keeps a pointer to it and members are built in
// declaration order.
struct OpenWorkbook {
    std::unique_ptr<ZipArchive> archive;  // none for parts held in memory
    PartSource zip;
    Workbook info;
    std::vector<bool> date_styles;
    std::shared_ptr<StringPool> pool = std::make_shared<StringPool>();
    std::vector<const std::string*> strings;
    bool strings_loaded = false;

    explicit OpenWorkbook(const std::string& path)
        : archive(std::make_unique<ZipArchive>(path, kWhat)), zip(*archive), info(read_workbook_info(zip)) {
        date_styles = read_date_styles(zip, info.styles_part);
    }
    OpenWorkbook(const std::map<std::string, std::string>& parts, std::size_t chunk)
        : zip(parts, chunk), info(read_workbook_info(zip)) {
        date_styles = read_date_styles(zip, info.styles_part);
    }

    Table read_sheet(std::size_t index, const ReadOptions& options) {
        // Loaded once per OpenWorkbook, so listing names does not pay for them and read_all reads
        // them once.
        if (!strings_loaded) {
            strings = read_shared_strings(zip, info.shared_strings_part, *pool);
            strings_loaded = true;
        }
        SheetBuilder builder(options, pool);
        SheetParser parser(builder, strings, date_styles, info.date1904);
        const std::string& part = info.sheets.at(index).part;
        // A sheet whose part is missing throws, naming the sheet.
        if (!zip.has(part)) throw ReadError("Foglio mancante nel file: " + info.sheets[index].name);
        XmlScanner<SheetParser> xml(parser, part);
        // An unknown size gives a total of 0.
        ProgressMeter meter("Lettura del foglio…", static_cast<double>(zip.announced_size(part).value_or(0)));
        double fed = 0;
        // Inflating on a second thread overlaps with the scan; a read of the first rows only
        // stops both once it has them.
        zip.stream_pipelined(
            part,
            [&](const char* p, std::size_t n) {
                xml.feed(p, n);
                meter.advance_to(fed += static_cast<double>(n));
            },
            [&] { return builder.full(); });
        xml.finish();
        return builder.finish();
    }

    Table read_selected(const ReadOptions& options) {
        std::vector<std::string> names;
        for (const auto& s : info.sheets) names.push_back(s.name);
        // select_sheet picks the index from the names in workbook order.
        return read_sheet(select_sheet(names, options), options);
    }

    std::vector<NamedTable> read_all(const ReadOptions& options) {
        std::vector<NamedTable> out;
        // Every sheet in workbook order, with shared strings, styles and pool shared among them.
        for (std::size_t i = 0; i < info.sheets.size(); ++i) out.push_back(NamedTable{info.sheets[i].name, read_sheet(i, options)});
        return out;
    }
};

}  // namespace

Table read_xlsx(const std::string& path, const ReadOptions& options) { return OpenWorkbook(path).read_selected(options); }

std::vector<NamedTable> read_xlsx_all(const std::string& path, const ReadOptions& options) {
    return OpenWorkbook(path).read_all(options);
}

std::vector<std::string> xlsx_sheet_names(const std::string& path) {
    // Reads the relationships, the workbook part and the styles, but no shared strings and no
    // sheet.
    OpenWorkbook wb(path);
    std::vector<std::string> out;
    for (const auto& s : wb.info.sheets) out.push_back(s.name);
    return out;
}

Table read_xlsx_parts(const std::map<std::string, std::string>& parts, const ReadOptions& options, std::size_t chunk) {
    return OpenWorkbook(parts, chunk).read_selected(options);
}

std::vector<NamedTable> read_xlsx_parts_all(const std::map<std::string, std::string>& parts, const ReadOptions& options,
                                            std::size_t chunk) {
    return OpenWorkbook(parts, chunk).read_all(options);
}

}  // namespace corvane
