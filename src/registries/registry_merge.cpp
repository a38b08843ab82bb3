/*
 * Loads and merges the closed and active monitoring registries. extract_date pulls a
 * day/month/year from a file name, and attivi_date_outcome compares the two files' dates.
 * clean_registry drops rows without a drug, formats dates and appends `Origine`, and
 * merge_registries stacks the closed rows before the active ones. The remaining functions build
 * the user-facing message texts from counts and dates.
 */
#include "registries/registry_merge.h"

#include <filesystem>

#include "registries/registry_columns.h"
#include "dataset/read_workbook.h"

namespace corvane {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_separator(char c) {
    return c == '-' || c == '.' || c == '/' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Reads `n` digits at `i`; advances on success.
bool digits(const std::string& s, std::size_t& i, std::size_t n, std::string& out) {
    // Checks the bounds before reading. On failure, `i` and `out` are left unchanged.
    if (i + n > s.size()) return false;
    for (std::size_t k = 0; k < n; ++k)
        if (!is_digit(s[i + k])) return false;
    out = s.substr(i, n);
    i += n;
    return true;
}

}  // namespace

std::optional<std::string> extract_date(const std::string& file_name) {
    const std::string name = std::filesystem::path(file_name).filename().string();
    // Every start position is tried. At each one, the separator choices go in the order both,
    // first only, second only, neither, and the first full match wins. For example,
    // "registro_05-03-2024.xlsx" gives "05/03/2024" and "attivi05032024" gives "05/03/2024".
    // Unvalidated digits also match: "123-45-67890" fails at start 0 and gives "23/45/6789" from
    // start 1.
    for (std::size_t start = 0; start < name.size(); ++start) {
        std::size_t i = start;
        std::string d, m, y;
        if (!digits(name, i, 2, d)) continue;
        // Each separator is optional: with it first, then without, as a regular expression tries.
        for (int with_first = 1; with_first >= 0; --with_first) {
            std::size_t j = i;
            if (with_first) {
                if (j >= name.size() || !is_separator(name[j])) continue;
                ++j;
            }
            if (!digits(name, j, 2, m)) continue;
            for (int with_second = 1; with_second >= 0; --with_second) {
                std::size_t k = j;
                if (with_second) {
                    if (k >= name.size() || !is_separator(name[k])) continue;
                    ++k;
                }
                if (digits(name, k, 4, y)) return d + "/" + m + "/" + y;
            }
        }
    }
    return std::nullopt;
}

CleanedRegistry clean_registry(Table table, const std::string& origin) {
    CleanedRegistry out;
    // Rows are dropped before `Origine` is appended, since afterwards no row would be empty.
    out.dropped = drop_rows_without_drug(table);
    format_dates(table, raze1_profile());
    set_origin_column(table, origin, ColumnPlace::Last);
    out.table = std::move(table);
    return out;
}

CleanedRegistry load_registry_file(const std::string& path, const std::string& origin) {
    return clean_registry(read_workbook(path), origin);
}

// The closed table comes first, so its columns lead and the active rows follow.
Table merge_registries(const Table& chiusi, const Table& attivi) { return stack_tables({&chiusi, &attivi}); }

AttiviDateOutcome attivi_date_outcome(const std::optional<std::string>& chiusi_date,
                                      const std::optional<std::string>& attivi_date) {
    AttiviDateOutcome out;
    // Equal dates set the label. Different dates ask for confirmation and set no label. An active
    // date alone sets the label. No active date leaves everything unset, even when the closed file
    // has one.
    if (chiusi_date && attivi_date) {
        if (*chiusi_date != *attivi_date) out.ask = true;
        else out.label = date_label_text(*attivi_date);
    } else if (attivi_date) {
        out.label = date_label_text(*attivi_date);
    }
    return out;
}

std::string date_label_text(const std::string& date) { return "registri al " + date; }

std::string chiusi_loaded_text(std::size_t valid, std::size_t dropped) {
    return "File CHIUSI caricato con successo (" + std::to_string(valid) + " record validi resi disponibili, " +
           std::to_string(dropped) + " record privi di farmaco ignorati).\nOra puoi caricare il file ATTIVI.";
}

std::string date_mismatch_text(const std::string& chiusi_date, const std::string& attivi_date) {
    return "Attenzione: Le date nei nomi dei file non corrispondono!\nChiusi: " + chiusi_date + "\nAttivi: " +
           attivi_date + "\n\nVuoi procedere comunque?";
}

// The totals are c + a valid rows and dc + da ignored rows.
std::string load_summary_text(std::size_t c, std::size_t a, std::size_t dc, std::size_t da) {
    const auto n = [](std::size_t v) { return std::to_string(v); };
    return "--- STATISTICHE CARICAMENTO ---\n\nRecord VALIDATI (con farmaco indicato):\n  • Chiusi: " + n(c) +
           "\n  • Attivi: " + n(a) + "\n  • TOTALE DISPONIBILE: " + n(c + a) +
           "\n\nRecord IGNORATI (colonna farmaco vuota):\n  • Chiusi: " + n(dc) + "\n  • Attivi: " + n(da) +
           "\n  • TOTALE NASCOSTI: " + n(dc + da);
}

}  // namespace corvane
