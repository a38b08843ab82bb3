/*
 * Reads a CSV file whole into memory and makes it UTF-8: UTF-16 with a BOM is converted, a UTF-8
 * BOM is dropped, and invalid UTF-8 is taken as Windows-1252 unless UTF-8 was demanded. It then
 * splits the text into records with RFC 4180 quoting and feeds the cells to a SheetBuilder,
 * placing record r at row r + 1. A first pass over the data records decides which columns hold
 * numbers only, and header records always stay text.
 */
#include "data/csv_reader.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/limits.h"
#include "data/read_error.h"
#include "data/sheet_builder.h"
#include "data/text_encoding.h"
#include "data/value_text.h"

namespace corvane {

namespace {

// Files over 2 GiB (2 << 30 bytes) are refused before they are read.
constexpr std::uintmax_t kMaxCsvBytes = 2ULL << 30;

// A quote opens quoting only at the start of a field. Inside quotes, "" gives one quote, and
// separators and line breaks are kept as text. CR, LF and CRLF each end a record. Empty input
// gives no records.
std::vector<std::vector<std::string>> split_records(const std::string& text, char sep) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    bool field_started = false;
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto end_field = [&] {
        // Throws before a row would exceed limits::kMaxColumns fields.
        if (row.size() >= limits::kMaxColumns)
            throw ReadError("Il file CSV ha una riga con più di " + std::to_string(limits::kMaxColumns) + " campi");
        row.push_back(std::move(field));
        field.clear();
        field_started = false;
    };
    auto end_row = [&] {
        end_field();
        rows.push_back(std::move(row));
        row.clear();
    };
    while (i < n) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < n && text[i + 1] == '"') {
                    field.push_back('"');
                    i += 2;
                    continue;
                }
                quoted = false;
                ++i;
                continue;
            }
            field.push_back(c);
            ++i;
            continue;
        }
        // After a closing quote, later characters join the same field literally: "ab"c reads as
        // abc, and a further quote is kept as text.
        if (c == '"' && !field_started) {
            quoted = true;
            field_started = true;
            ++i;
        } else if (c == sep) {
            end_field();
            ++i;
        } else if (c == '\r' || c == '\n') {
            end_row();
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
            ++i;
        } else {
            field.push_back(c);
            field_started = true;
            ++i;
        }
    }
    // Ends a final record that has no line break. "a," still gives two fields. A trailing line
    // break adds no empty record, because end_row has already cleared the state.
    if (field_started || !field.empty() || !row.empty()) end_row();
    return rows;
}

// Text files hold no zero bytes: a file with them is UTF-16 without its byte-order mark, or
// no text at all. Either would read as a table of NUL characters.
void refuse_binary(std::string_view text) {
    if (text.find('\0') == std::string_view::npos) return;
    if (looks_like_utf16(text))
        throw ReadError("Il file CSV è in codifica UTF-16 senza indicatore dell'ordine dei byte (BOM): "
                        "salvarlo come CSV UTF-8 e riprovare");
    throw ReadError("Il file non è un file CSV di testo: contiene dati binari");
}

}  // namespace

Table parse_csv_text(std::string text, const CsvOptions& options) {
    // UTF-16 with a BOM is converted before refuse_binary, or its zero bytes would be rejected as
    // binary.
    if (auto utf8 = utf16_with_bom_to_utf8(text)) text = std::move(*utf8);
    refuse_binary(text);
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        text.erase(0, 3);
    if (!is_valid_utf8(text)) {
        if (options.encoding == CsvEncoding::Utf8)
            throw ReadError("Il file CSV non è in codifica UTF-8");
        text = cp1252_to_utf8(text);
    }
    const auto records = split_records(text, options.separator);

    ReadOptions ro;
    ro.header_row = options.header_row;
    ro.nrows = options.nrows;
    SheetBuilder builder(ro);
    // Columns that hold numbers only are typed as numbers; first find them.
    std::vector<int> numeric;  // 1 numeric so far, 0 not, -1 unknown (all empty)
    // The header_row value is the index of the first data record; the records before it are never
    // typed as numbers.
    const std::size_t first_data = options.header_row ? static_cast<std::size_t>(*options.header_row) : 0;
    for (std::size_t r = first_data; r < records.size(); ++r) {
        const auto& rec = records[r];
        // numeric grows to the widest data record. A new column starts at -1 (unknown).
        if (rec.size() > numeric.size()) numeric.resize(rec.size(), -1);
        for (std::size_t c = 0; c < rec.size(); ++c) {
            if (!options.typed_numbers) numeric[c] = 0;
            // Empty fields leave the verdict alone, and once a column is 0 it stays 0. A column
            // with only empty fields stays -1 and is written as text, whose empty fields become
            // empty cells.
            if (rec[c].empty() || numeric[c] == 0) continue;
            numeric[c] = parse_number(rec[c]) ? 1 : 0;
        }
    }
    for (std::size_t r = 0; r < records.size(); ++r) {
        const bool is_data = r >= first_data;
        for (std::size_t c = 0; c < records[r].size(); ++c) {
            const std::string& f = records[r][c];
            if (f.empty()) {
                builder.cell(r + 1, c, Cell());
                continue;
            }
            // Only data records are typed, and the size check covers header records wider than
            // every data record. The dereference holds because every non-empty data field of a
            // column marked 1 parsed as a number.
            if (is_data && c < numeric.size() && numeric[c] == 1)
                builder.cell(r + 1, c, Cell::number(*parse_number(f)));
            else
                builder.cell(r + 1, c, builder.text(f));
        }
        // The check comes after each whole record, so reading stops at the first record after
        // which the builder reports full.
        if (builder.full()) break;
    }
    return builder.finish();
}

Table read_csv(const std::string& path, const CsvOptions& options) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) throw ReadError("File non trovato: " + path);
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) throw ReadError("Impossibile leggere il file: " + path);
    if (size > kMaxCsvBytes) throw ReadError("File CSV troppo grande: " + path);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ReadError("Impossibile aprire il file: " + path);
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    // Resizing to gcount keeps only the bytes actually read if the file shrank after its size was
    // taken.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return parse_csv_text(std::move(text), options);
}

}  // namespace corvane
