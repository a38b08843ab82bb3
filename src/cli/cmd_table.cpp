// corvane-cli table FILE: the table exactly as read, before normalisation, as CSV.
#include <algorithm>
#include <iostream>
#include <stdexcept>

#include "cli/command.h"
#include "data/csv_field.h"
#include "data/csv_reader.h"
#include "data/dates.h"
#include "data/value_text.h"
#include "data/workbook_file.h"

namespace corvane::cli {

namespace {

std::string cell_text(const Cell& c) {
    if (c.is_datetime()) return format_iso_datetime(c.as_datetime());
    return text_form(c);
}

int run_table(const Args& raw) {
    ArgReader args(raw);
    ReadOptions options;
    if (auto sheet = args.value("--sheet")) {
        if (auto idx = parse_integer(*sheet)) options.sheet = SheetByIndex{static_cast<int>(*idx)};
        else options.sheet = SheetByName{*sheet};
    }
    if (auto h = args.value("--header-row")) {
        const auto n = parse_integer(*h);
        if (!n || *n < 0) throw std::runtime_error("--header-row vuole un numero di riga (0: nessuna intestazione)");
        options.header_row = *n == 0 ? std::nullopt : std::optional<int>(static_cast<int>(*n));
    }
    const auto files = args.positionals();
    if (files.size() != 1) throw std::runtime_error("uso: corvane-cli table FILE");
    const std::string& path = files[0];
    std::string ext = path.size() >= 4 ? path.substr(path.size() - 4) : "";
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    Table t;
    if (ext == ".csv") {
        CsvOptions co;
        co.header_row = options.header_row;
        t = read_csv(path, co);
    } else {
        t = read_workbook_file(path, options);
    }
    // Written as it goes, a few kilobytes at a time: a long text shared by many cells is one
    // string in the table, and must not become one copy per cell in memory.
    std::string out;
    const auto flush_if_full = [&out] {
        if (out.size() < (1u << 16)) return;
        std::cout << out;
        out.clear();
    };
    for (std::size_t c = 0; c < t.column_count(); ++c) {
        if (c) out += ',';
        out += csv_field(t.column(c).name);
        flush_if_full();
    }
    out += '\n';
    for (std::size_t r = 0; r < t.row_count(); ++r) {
        for (std::size_t c = 0; c < t.column_count(); ++c) {
            if (c) out += ',';
            out += csv_field(cell_text(t.at(r, c)));
            flush_if_full();
        }
        out += '\n';
    }
    std::cout << out << std::flush;
    return 0;
}

const bool registered =
    register_command({"table", "table FILE [--sheet NOME|INDICE] [--header-row N]", &run_table,
                      "un foglio così come viene letto, in CSV (fogli numerati da 0; --header-row 0: nessuna intestazione)"});

}  // namespace

}  // namespace corvane::cli
