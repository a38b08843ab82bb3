/*
 * Loads a report file of the PT tool and expands it to one row per reaction. read_adr_file reads
 * it with the headers on kPtHeaderRow. select_pt_columns keeps the required columns in their fixed
 * order and rewrites the insertion date as dd/mm/yyyy. expand_pt_reports then splits each report's
 * reaction cell by line. Each output row repeats the report's fields, numbers its reaction from
 * 00, and carries the date found in that line and the drug list joined on one line. Both new
 * tables call share_strings on their source before taking its cells.
 */
#include "pharmacovigilance/adr_pt_expansion.h"

#include <QRegularExpression>
#include <QString>

#include <cstdio>

#include "data/dates.h"
#include "data/value_text.h"
#include "pharmacovigilance/adr_file.h"
#include "pharmacovigilance/adr_text.h"

namespace corvane {

namespace {

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += sep;
        out += parts[i];
    }
    return out;
}

std::string missing_message(const std::vector<std::string>& missing) {
    return "Il file non contiene le seguenti colonne obbligatorie alla riga 6:\n" + join(missing, ", ");
}

// Whole-word dates: dd/mm/yyyy, or mm/yyyy.
const QRegularExpression& date_pattern() {
    static const QRegularExpression re(QStringLiteral(R"(\b(\d{2}/\d{2}/\d{4}|\d{2}/\d{4})\b)"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// len receives the byte length of the break so the caller skips it whole. CR LF is one break, so
// it leaves no empty line between the two characters.
bool is_line_break(std::string_view s, std::size_t i, std::size_t& len) {
    const unsigned char ch = static_cast<unsigned char>(s[i]);
    if (ch == '\r') {
        len = (i + 1 < s.size() && s[i + 1] == '\n') ? 2 : 1;
        return true;
    }
    if (ch == '\n' || ch == '\v' || ch == '\f') {
        len = 1;
        return true;
    }
    // U+2028, U+2029 (line and paragraph separators) and U+0085 (next line).
    if (ch == 0xE2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
        (static_cast<unsigned char>(s[i + 2]) == 0xA8 || static_cast<unsigned char>(s[i + 2]) == 0xA9)) {
        len = 3;
        return true;
    }
    if (ch == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x85) {
        len = 2;
        return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> pt_display_columns() {
    std::vector<std::string> out;
    for (const auto& c : kPtDisplayColumns) out.emplace_back(c.name);
    return out;
}

PtMissingColumns::PtMissingColumns(const std::vector<std::string>& m)
    : std::runtime_error(missing_message(m)), missing(m) {}

// Each required name is compared with search_text of every header, and the first match wins. All
// missing names are gathered before the throw, so the message lists them together.
Table select_pt_columns(const Table& raw) {
    std::vector<std::size_t> found;
    std::vector<std::string> missing;
    for (const char* name : kPtRequiredColumns) {
        std::optional<std::size_t> hit;
        for (std::size_t c = 0; c < raw.column_count() && !hit; ++c)
            if (search_text(raw.column(c).name) == name) hit = c;
        if (hit) found.push_back(*hit);
        else missing.emplace_back(name);
    }
    if (!missing.empty()) throw PtMissingColumns(missing);
    Table out;
    out.share_strings(raw);
    for (std::size_t i = 0; i < kPtRequiredColumns.size(); ++i) {
        std::vector<Cell> cells = raw.column(found[i]).cells;
        // Insertion dates are read day first; one that cannot be read becomes an empty cell.
        if (std::string_view(kPtRequiredColumns[i]) == kPtInsertion) {
            for (auto& cell : cells) {
                const auto ms = cell_to_datetime(cell, DateOrder::DayFirst);
                cell = ms ? out.make_text(format_dd_mm_yyyy(*ms, '/')) : Cell();
            }
        }
        out.add_column(kPtRequiredColumns[i], std::move(cells));
    }
    // When no column was added, the table still gets the source's row count.
    if (out.column_count() == 0) out.resize_rows(raw.row_count());
    return out;
}

// Each line is trimmed and blank lines are dropped, so "A\r\n\r\n B " gives "A" and "B", and an
// empty cell gives no lines.
std::vector<std::string> cell_lines(const Cell& c) {
    const std::string text = text_form(c);
    std::vector<std::string> lines;
    std::size_t start = 0;
    auto take = [&](std::size_t end) {
        std::string line = trim(std::string_view(text).substr(start, end - start));
        if (!line.empty()) lines.push_back(std::move(line));
    };
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = 0;
        if (is_line_break(text, i, len)) {
            take(i);
            i += len;
            start = i;
        } else {
            ++i;
        }
    }
    take(text.size());
    return lines;
}

// The drug lines become one text joined by "; ", with every "(S)" replaced by kSuspectMark.
std::string pt_drug_text(const Cell& c) { return replace_all(join(cell_lines(c), "; "), "(S)", kSuspectMark); }

// The first date match becomes the date. Every date match is removed from the reaction, which is
// then trimmed and has "(G)" replaced by kSeriousMark; spaces left inside by the removal stay.
PtReactionLine split_reaction_line(std::string_view line) {
    const QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    PtReactionLine out;
    const QRegularExpressionMatch first = date_pattern().match(text);
    if (first.hasMatch()) out.date = first.captured(1).toStdString();
    QString rest = text;
    rest.remove(date_pattern());
    out.reaction = replace_all(trim(rest.toStdString()), "(G)", kSeriousMark);
    return out;
}

double expansion_percent(std::size_t done, std::size_t total) {
    // Scales to 90 rather than 100, e.g. 50 done of 200 gives 22.5.
    return total == 0 ? 0.0 : static_cast<double>(done) / static_cast<double>(total) * 90.0;
}

Table expand_pt_reports(const Table& reports, const PtProgress& progress) {
    // Columns are found by exact name in the selected table; a missing one throws PtMissingColumns
    // naming only that column.
    auto col = [&](const char* name) {
        const auto c = reports.find(name);
        if (!c) throw PtMissingColumns({name});
        return *c;
    };
    const std::size_t rnf = col(kPtRnf), ins = col(kPtInsertion), type = col("tipo segnalazione"), age = col("età"),
                      sex = col("sesso"), reac = col(kPtReaction), drug = col(kPtDrug), death = col("decesso");
    Table out;
    out.share_strings(reports);
    std::array<std::vector<Cell>, kPtDisplayColumns.size()> cols;
    const std::size_t n = reports.row_count();
    for (std::size_t r = 0; r < n; ++r) {
        // Called before each report with the count already done, so r never reaches n here.
        if (progress) progress(r, n);
        const Cell drugs = out.make_text(pt_drug_text(reports.at(r, drug)));
        std::vector<std::string> lines = cell_lines(reports.at(r, reac));
        // A report with no reaction lines still yields one row, with an empty date and reaction.
        if (lines.empty()) lines.emplace_back();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const PtReactionLine line = split_reaction_line(lines[i]);
            char counter[24];
            // The counter is zero-padded to two digits from 00, so the eleventh line gives 10;
            // past 99 it simply grows to three digits.
            std::snprintf(counter, sizeof counter, "%02zu", i);
            // The order must follow kPtDisplayColumns, since cell c is appended to column c.
            const Cell row[] = {out.make_text(counter),
                                reports.at(r, rnf),
                                reports.at(r, ins),
                                reports.at(r, type),
                                reports.at(r, age),
                                reports.at(r, sex),
                                line.date.empty() ? Cell() : out.make_text(line.date),
                                line.reaction.empty() ? Cell() : out.make_text(line.reaction),
                                drugs,
                                reports.at(r, death)};
            for (std::size_t c = 0; c < cols.size(); ++c) cols[c].push_back(row[c]);
        }
    }
    for (std::size_t c = 0; c < cols.size(); ++c) out.add_column(kPtDisplayColumns[c].name, std::move(cols[c]));
    return out;
}

Table load_pt_file(const std::string& path, const PtProgress& progress) {
    return expand_pt_reports(select_pt_columns(read_adr_file(path, kPtHeaderRow)), progress);
}

}  // namespace corvane
