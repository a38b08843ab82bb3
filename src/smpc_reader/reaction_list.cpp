/*
 * Turns the adverse-reaction tables of section 4.8 of a PDF into a flat list of reactions.
 * find_region scans pages from the 4.8 heading to the next 4.9 or 5 heading and clips the first
 * and last page. read_reaction_list then finds ruled and borderless grids in that region, stitches
 * them across pages and reads each one with read_grid, using any frequency stated in the lines
 * above it as a fallback. read_grid names columns from a heading row or from their contents,
 * tracks the current organ class and frequency row by row, and hands each term cell to read_terms.
 * Only grids that read_grid accepts are numbered and kept; when none are, problem says why.
 */
#include "smpc_reader/reaction_list.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>

#include "smpc_reader/reaction_grid.h"
#include "smpc_reader/reaction_terms.h"
#include "smpc_reader/section_locator.h"
#include "smpc_reader/text_lines.h"

namespace corvane::smpc {

namespace {

// A heading is a short line.
constexpr int kHeadingWords = 10;
// Pictures smaller than this (points, each side) are logos and marks, not tables.
constexpr double kTablePicture = 100;

// The words of a printed line joined into one string for the heading tests.
QString line_text(const PrintedLine& l) { return QString::fromStdString(join_words(l.words)); }

// Counts blank-separated words, so "4.8 Effetti indesiderati" (three words) passes and a wrapped
// paragraph of more than ten words does not.
bool short_line(const QString& t) { return t.split(' ', Qt::SkipEmptyParts).size() <= kHeadingWords; }

// A heading line: its number, then a capital ("4.8 Effetti indesiderati", "4.8 Undesirable
// effects"; not a sentence wrapped after "see section"), or the number and its keyword.
bool is_heading(const QString& t, const QString& number, const SectionLocator& locator) {
    if (!short_line(t)) return false;
    // The number is escaped so its dots match only dots. The optional dot lets "4.8." pass, and
    // the capital after the blanks rejects a cross reference such as "4.8 and", whose next word
    // begins in lower case.
    const QRegularExpression re("^" + QRegularExpression::escape(number) + "\\.?\\s+\\p{Lu}",
                                QRegularExpression::UseUnicodePropertiesOption);
    return re.match(t).hasMatch() || locator.first_keyword(t) == 0;
}

bool is_start_heading(const QString& t) { return is_heading(t, QStringLiteral("4.8"), section_4_8()); }

// The section ends at 4.9, or at section 5 when 4.9 is missing, written either "5." or "5.1".
bool is_end_heading(const QString& t) {
    return is_heading(t, QStringLiteral("4.9"), section_4_9()) || is_heading(t, QStringLiteral("5."), section_5_1()) ||
           is_heading(t, QStringLiteral("5.1"), section_5_1());
}

// soc and term mark the organ-class and term columns. frequency marks a column whose cells hold
// frequency labels row by row. frequency_column marks a column whose heading is itself a label, so
// every term under it has that frequency.
enum class Role { none, soc, frequency, term, frequency_column };

struct Column {
    Role role = Role::none;
    FrequencyText frequency;  // of a frequency column
};

// cells counts term cells that gave at least one term, and guessed counts those read with any
// doubt; accepted says whether the grid looks like a reaction table.
struct Reading {
    std::vector<Reaction> reactions;
    int cells = 0;
    int guessed = 0;
    bool accepted = false;
};

// Roles are first gathered in found and copied into cols only if the row is judged a heading, and
// then only for cells with a role, so a second heading row adds to the first without erasing it.
bool row_is_heading(const GridRow& row, std::vector<Column>& cols) {
    int roles = 0, labels = 0, socs = 0;
    std::vector<Column> found(row.cells.size());
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
        if (row.cells[c].empty()) continue;
        const QString t = row.cells[c].text();
        if (auto label = frequency_only(t)) {
            found[c] = {Role::frequency_column, {label->frequency, clean_printed(t.left(label->length))}};
            ++labels;
            continue;
        }
        if (is_soc_name(t)) ++socs;
        switch (heading_role(t)) {
            case HeadingRole::soc: found[c].role = Role::soc, ++roles; break;
            case HeadingRole::frequency: found[c].role = Role::frequency, ++roles; break;
            case HeadingRole::term: found[c].role = Role::term, ++roles; break;
            case HeadingRole::none: break;
        }
    }
    // Frequencies as column headings, or two column names and no data (no organ class, no label).
    if (labels >= 2 || (roles >= 2 && socs == 0 && labels == 0)) {
        for (std::size_t c = 0; c < found.size() && c < cols.size(); ++c)
            if (found[c].role != Role::none) cols[c] = found[c];
        return true;
    }
    return false;
}

// Folded, blank-collapsed cell texts joined with '|', so a heading reprinted on a later page
// compares equal to the first.
QString row_signature(const GridRow& row) {
    QStringList parts;
    for (const GridCell& c : row.cells)
        if (!c.empty()) parts << fold_text(c.text()).simplified();
    return parts.join('|');
}

// Roles of columns the heading did not name, from what their cells hold.
void infer_roles(const GridTable& g, std::size_t from, std::vector<Column>& cols) {
    // Data rows are counted from `from`, after the headings; cells past the size of cols are
    // ignored.
    const std::size_t n = cols.size();
    std::vector<int> labels(n), socs(n), filled(n);
    for (std::size_t r = from; r < g.rows.size(); ++r)
        for (std::size_t c = 0; c < g.rows[r].cells.size() && c < n; ++c) {
            const GridCell& cell = g.rows[r].cells[c];
            if (cell.empty()) continue;
            ++filled[c];
            const QString t = cell.text();
            if (frequency_only(t)) ++labels[c];
            else if (is_soc_name(t)) ++socs[c];
        }
    // In a matrix, with the frequencies across the top, an unnamed first column holds the organ
    // classes.
    bool matrix = std::any_of(cols.begin(), cols.end(), [](const Column& c) { return c.role == Role::frequency_column; });
    // Any other unnamed column takes a role only by strict majority: with 7 filled cells, 4 labels
    // give 8 > 7 and make it a frequency column, while 3 do not.
    for (std::size_t c = 0; c < n; ++c) {
        if (cols[c].role != Role::none || filled[c] == 0) continue;
        if (matrix && c == 0) cols[c].role = Role::soc;
        else if (2 * labels[c] > filled[c]) cols[c].role = Role::frequency;
        else if (2 * socs[c] > filled[c]) cols[c].role = Role::soc;
    }
    bool has_terms = std::any_of(cols.begin(), cols.end(), [](const Column& c) {
        return c.role == Role::term || c.role == Role::frequency_column;
    });
    // With no term column yet, the rightmost filled column without a role is taken as the term
    // column; the loop counts down from n so that unsigned c stops at 0.
    if (!has_terms)
        for (std::size_t c = n; c-- > 0;)
            if (cols[c].role == Role::none && filled[c] > 0) {
                cols[c].role = Role::term;
                break;
            }
}

Reading read_grid(const GridTable& g, const std::optional<StatedFrequency>& stated) {
    Reading out;
    const std::size_t n = g.columns();
    std::vector<Column> cols(n);
    std::size_t first = 0;
    QStringList headings;
    // Only the first three rows may hold the heading. The first heading row found ends the search,
    // and data starts after it.
    for (std::size_t r = 0; r < g.rows.size() && r < 3; ++r) {
        if (row_is_heading(g.rows[r], cols)) {
            headings << row_signature(g.rows[r]);
            first = r + 1;
            // A second heading line (the frequencies under one spanning "Frequency").
            if (first < g.rows.size() && row_is_heading(g.rows[first], cols)) headings << row_signature(g.rows[first++]);
            break;
        }
    }
    // named records that a heading row was found; it is one of the two ways read_grid accepts a
    // grid.
    const bool named = first > 0;
    infer_roles(g, first, cols);

    std::optional<FrequencyText> caption;
    // The frequency stated above the table applies when neither the row nor a heading row gives
    // one.
    if (stated) caption = FrequencyText{stated->frequency, stated->words};

    QString soc;
    std::optional<FrequencyText> heading_freq, row_freq;
    // outer records whether organ classes or frequency rows appeared first, that is, which one
    // encloses the other. When organ classes are outer, each new organ class clears the frequency
    // heading; when frequencies are outer, an organ class row keeps it.
    enum class Outer { unknown, soc, frequency } outer = Outer::unknown;
    int soc_rows = 0;

    for (std::size_t r = first; r < g.rows.size(); ++r) {
        const GridRow& row = g.rows[r];
        if (headings.contains(row_signature(row))) continue;  // heading repeated on a new page
        std::vector<std::size_t> filled;
        for (std::size_t c = 0; c < row.cells.size(); ++c)
            if (!row.cells[c].empty()) filled.push_back(c);
        if (filled.empty()) continue;

        // A row with one filled cell is a group heading when the cell sits in the first column of
        // a multi-column table whose first column is not terms, or when it spans columns.
        if (filled.size() == 1) {
            const std::size_t c = filled[0];
            const GridCell& cell = row.cells[c];
            const QString t = cell.text();
            const bool heading_like = (c == 0 && n > 1 && cols[0].role != Role::term) || cell.spans;
            if (heading_like) {
                if (auto label = frequency_only(t)) {
                    heading_freq = FrequencyText{label->frequency, clean_printed(t.left(label->length))};
                    row_freq.reset();
                    if (outer == Outer::unknown) outer = Outer::frequency;
                    continue;
                }
                if (cols[c].role == Role::soc || cell.spans || is_soc_name(t)) {
                    soc = clean_printed(t);
                    ++soc_rows;
                    row_freq.reset();
                    if (outer == Outer::unknown) outer = Outer::soc;
                    if (outer == Outer::soc) heading_freq.reset();
                    continue;
                }
            }
        }

        std::vector<FrequencyMark> marks;
        bool unsure = false;
        for (std::size_t c : filled) {
            const GridCell& cell = row.cells[c];
            if (cols[c].role == Role::soc) {
                // The organ class, maybe with frequency labels under it beside their terms.
                std::vector<CellLine> soc_lines, label_lines;
                // Lines count as organ class until the first label line; that line and every line
                // after it go to the labels, even lines that are not labels themselves.
                for (const CellLine& l : cell.lines) {
                    if (label_lines.empty() && !frequency_only(l.text())) soc_lines.push_back(l);
                    else label_lines.push_back(l);
                }
                if (!soc_lines.empty()) {
                    GridCell only;
                    only.lines = soc_lines;
                    soc = clean_printed(only.text());
                    ++soc_rows;
                    row_freq.reset();
                    if (outer == Outer::soc) heading_freq.reset();
                }
                if (!label_lines.empty()) {
                    // The labels keep their tops so that read_terms can pair them with the term
                    // lines beside them.
                    auto m = frequency_marks(label_lines);
                    marks.insert(marks.end(), m.begin(), m.end());
                }
            } else if (cols[c].role == Role::frequency) {
                int unread = 0;
                // A single label sets the frequency for the whole row. Several labels are passed
                // on as marks, and the first also becomes the row frequency for terms printed
                // above every mark.
                auto m = frequency_marks(cell.lines, &unread);
                if (m.size() == 1) row_freq = m[0].frequency;
                else marks.insert(marks.end(), m.begin(), m.end());
                if (!m.empty() && m.size() > 1) row_freq = m[0].frequency;
                // A frequency cell with no readable label, or with lines that are not labels,
                // makes every term cell of the row count as guessed.
                if (m.empty() || unread > 0) unsure = true;
            }
        }
        // read_terms picks the last mark at or above each line, which needs the marks ordered from
        // top to bottom.
        std::sort(marks.begin(), marks.end(), [](const FrequencyMark& a, const FrequencyMark& b) { return a.top < b.top; });

        // Precedence is the row's label, then the heading row's label, then the caption.
        std::optional<FrequencyText> freq = row_freq ? row_freq : heading_freq ? heading_freq : caption;
        for (std::size_t c : filled) {
            const Role role = cols[c].role;
            if (role != Role::term && role != Role::frequency_column) continue;
            TermContext ctx;
            ctx.ruled = g.ruled;
            // A matrix column carries its own frequency and ignores the row's marks.
            if (role == Role::frequency_column) {
                ctx.frequency = cols[c].frequency;
            } else {
                ctx.frequency = freq;
                ctx.marks = marks;
            }
            auto terms = read_terms(row.cells[c], ctx);
            if (terms.empty()) continue;
            ++out.cells;
            // A cell counts once as guessed if the row is unsure or any of its terms lacks a
            // frequency, was guessed by read_terms, or has no organ class.
            bool guess = unsure;
            for (const CellTerm& t : terms) {
                if (!t.frequency || t.guessed || soc.isEmpty()) guess = true;
                Reaction rx;
                rx.soc = soc;
                if (t.frequency) {
                    rx.frequency = t.frequency->frequency;
                    rx.frequency_text = t.frequency->text;
                }
                rx.term = t.term;
                rx.page = row.page;
                rx.bbox = t.bbox;
                out.reactions.push_back(std::move(rx));
            }
            if (guess) ++out.guessed;
        }
    }
    const bool any_frequency =
        std::any_of(out.reactions.begin(), out.reactions.end(), [](const Reaction& r) { return r.frequency.has_value(); });
    // Example: a grid with no heading row and one organ class row is rejected even with
    // frequencies, while two organ class rows are enough.
    const bool structured = named || soc_rows >= 2;
    out.accepted = !out.reactions.empty() && any_frequency && structured;
    return out;
}

struct Region {
    std::vector<PdfPage> pages;
    std::vector<RegionPage> parts;
    bool found = false;
    bool any_text = false;
};

// Pages are read until the end heading is found, and pages before the start heading are not kept.
// If no end heading appears, every page from the start to the last is kept.
Region find_region(const PdfDocument& doc) {
    Region region;
    int start_page = 0, end_page = 0;
    double start_y = 0, end_y = 0;
    for (int p = 1; p <= doc.page_count() && !end_page; ++p) {
        PdfPage page = doc.page(p);
        if (!page.chars.empty()) region.any_text = true;
        bool keep = start_page != 0;
        for (const PrintedLine& l : printed_lines(page.chars)) {
            const QString t = line_text(l);
            if (!start_page && is_start_heading(t)) {
                start_page = p;
                start_y = l.box.bottom;
                keep = true;
            } else if (start_page && is_end_heading(t) && (p > start_page || l.box.top > start_y)) {
                end_page = p;
                end_y = l.box.top;
                break;
            }
        }
        // keep is true on the start page and every page after it, the end page included.
        if (keep) region.pages.push_back(std::move(page));
    }
    if (!start_page) return region;
    region.found = true;
    for (const PdfPage& page : region.pages) {
        // Each part spans its whole page, except that the start page begins under the 4.8 heading
        // and the end page stops above the end heading; one page can be both.
        RegionPage part{&page, 0, page.height};
        if (page.number == start_page) part.top = start_y;
        if (page.number == end_page) part.bottom = end_y;
        region.parts.push_back(part);
    }
    return region;
}

// A picture counts as a table when it is at least 100 points wide and 50 tall and overlaps the
// part vertically.
bool picture_in(const Region& region) {
    for (const RegionPage& part : region.parts)
        for (const Rect& r : part.page->images)
            if (r.width() >= kTablePicture && r.height() >= kTablePicture / 2 && r.bottom > part.top && r.top < part.bottom)
                return true;
    return false;
}

// The lines printed above a table since the previous one (or the section's start) on its page.
QString caption_of(const GridTable& t, const std::vector<GridTable>& all, const std::vector<RegionLine>& lines) {
    // from is the lowest bottom of any other table ending above this one on the same page. It
    // stays -1 when there is none, so lines from the top of the page count.
    double from = -1;
    for (const GridTable& o : all)
        if (&o != &t && o.last_page == t.first_page && o.last_box.bottom <= t.first_box.top) from = std::max(from, o.last_box.bottom);
    QStringList out;
    // One point of slack lets a line touching the table's top count. Only the last four lines are
    // kept, the ones nearest the table.
    for (const RegionLine& l : lines)
        if (l.page == t.first_page && l.box.top >= from && l.box.bottom <= t.first_box.top + 1) out << l.text;
    while (out.size() > 4) out.removeFirst();
    return out.join(' ');
}

}  // namespace

ReactionList read_reaction_list(const PdfDocument& doc) {
    ReactionList out;
    Region region = find_region(doc);
    // When no scanned page had characters and no section was found, every page is read again with
    // page_text_only before the document is called textless.
    if (!region.any_text && !region.found) {
        bool text = false;
        for (int p = 1; p <= doc.page_count() && !text; ++p) text = !doc.page_text_only(p).chars.empty();
        if (!text) {
            out.problem = QString::fromUtf8(kNoTextLayer);
            return out;
        }
    }
    if (!region.found) {
        out.problem = QString::fromUtf8(kNoSection48);
        return out;
    }
    std::vector<GridTable> ruled;
    // Ruled grids come first; the lines outside them are the text that borderless_grids and
    // stitch_grids work with.
    for (const RegionPage& part : region.parts) {
        auto found = ruled_grids(part);
        ruled.insert(ruled.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    }
    const std::vector<RegionLine> outside_ruled = region_lines(region.parts, ruled);
    std::vector<GridTable> all = borderless_grids(region.parts, ruled);
    all.insert(all.end(), std::make_move_iterator(ruled.begin()), std::make_move_iterator(ruled.end()));
    all = stitch_grids(std::move(all), outside_ruled);
    // The lines outside every grid, from which each table's caption is taken.
    const std::vector<RegionLine> outside = region_lines(region.parts, all);

    for (const GridTable& t : all) {
        Reading reading = read_grid(t, frequency_stated_in(caption_of(t, all, outside)));
        if (!reading.accepted) continue;
        // Numbers count only accepted tables, so a skipped grid leaves no gap.
        const int number = static_cast<int>(out.tables.size()) + 1;
        std::vector<int> pages;
        for (Reaction& r : reading.reactions) {
            r.table = number;
            if (std::find(pages.begin(), pages.end(), r.page) == pages.end()) pages.push_back(r.page);
            out.reactions.push_back(std::move(r));
        }
        std::sort(pages.begin(), pages.end());
        // The share of term cells read without a guess: 20 cells with 1 guessed give 19 / 20 =
        // 0.95. A grid with no cells gives 0.
        double confidence = reading.cells ? double(reading.cells - reading.guessed) / reading.cells : 0;
        out.tables.push_back({number, pages, confidence});
    }
    // With nothing read, problem says, in this order of checks, that the PDF has no text, that the
    // table is a picture, or that no reaction table was found.
    if (out.reactions.empty()) {
        if (!region.any_text) out.problem = QString::fromUtf8(kNoTextLayer);
        else if (picture_in(region)) out.problem = QString::fromUtf8(kTableIsImage);
        else out.problem = QString::fromUtf8(kNoReactionTable);
    }
    return out;
}

ReactionList read_reaction_list(const std::string& path) { return read_reaction_list(PdfDocument(path)); }

}  // namespace corvane::smpc
