/*
 * Builds adverse-reaction grids from a section's pages in two ways. `ruled_grids` takes the
 * ruled-table finder's cell boxes and fills each cell with the text lines inside it.
 * `borderless_grids` looks at the text left outside the ruled tables, finds heading lines with at
 * least two column headings or frequency labels, and splits the lines below them into rows and
 * columns. `cell_line` turns printed words into glyphs for both kinds and leaves out superscripts.
 * `region_lines` gives the leftover text, which `stitch_grids` checks so that it joins a table
 * with its continuation on the next page only when nothing is printed between them.
 */
#include "smpc_reader/reaction_grid.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>

#include "smpc_reader/reaction_vocabulary.h"
#include "smpc_reader/ruled_table_finder.h"

namespace corvane::smpc {

namespace {

// Words further apart than this belong to different columns of a table aligned by spacing.
constexpr double kColumnGap = 7.0;
// A line of text that runs this far over a column boundary on both sides is a paragraph.
constexpr double kCrossing = 15.0;
// Tables on two pages are one when their columns start within this distance.
constexpr double kSameColumn = 4.0;

// The `first` flag lets an empty rectangle be replaced by the first box instead of stretched to
// also cover the origin.
void grow(Rect& r, const Rect& b, bool& first) {
    if (first) r = b;
    else r.expand(b);
    first = false;
}

// Half-open in both directions: a character centred exactly on the right or bottom edge belongs to
// the next cell, not to both.
bool inside(const Rect& area, const PdfChar& c) {
    double cx = c.box.centre_x(), cy = c.box.centre_y();
    return cx >= area.x0 && cx < area.x1 && cy >= area.top && cy < area.bottom;
}

// Matches folded lines such as "12", "pagina 3 di 10" or "page 4 / 9".
bool is_page_number(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^\\s*(pagina|page)?\\s*\\d+(\\s*(di|of|/)\\s*\\d+)?\\s*$"));
    return re.match(fold_text(text)).hasMatch();
}

QString words_text(const std::vector<Word>& words) { return QString::fromStdString(join_words(words)); }

// The characters of a page inside the section's share of it, outside the given areas.
std::vector<std::size_t> region_chars(const RegionPage& rp, const std::vector<Rect>& skip) {
    std::vector<std::size_t> out;
    const auto& chars = rp.page->chars;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        double cy = chars[i].box.centre_y();
        if (cy < rp.top || cy > rp.bottom || !chars[i].upright) continue;
        if (std::any_of(skip.begin(), skip.end(), [&](const Rect& r) { return inside(r, chars[i]); })) continue;
        out.push_back(i);
    }
    return out;
}

// A table contributes its first box on its first page and its last box on its last page; a page
// strictly between the two contributes no area.
std::vector<Rect> table_areas(const std::vector<GridTable>& tables, int page) {
    std::vector<Rect> out;
    for (const GridTable& t : tables) {
        if (t.first_page == page) out.push_back(t.first_box);
        if (t.last_page == page && t.last_page != t.first_page) out.push_back(t.last_box);
    }
    for (Rect& r : out) {  // characters on the drawn border still belong to the table
        r.x0 -= 1, r.top -= 1, r.x1 += 1, r.bottom += 1;
    }
    return out;
}

// Words of a line split where the gap is wide enough to part columns.
struct Segment {
    std::vector<Word> words;
    double x0 = 0, x1 = 0;
    QString text() const { return words_text(words); }
};

// A new segment starts when a word begins more than `kColumnGap` right of the segment's end: with
// the segment ending at 100, a word at 106 joins it and one at 108 starts another.
std::vector<Segment> segments(const PrintedLine& line) {
    std::vector<Segment> out;
    for (const Word& w : line.words) {
        if (out.empty() || w.box.x0 - out.back().x1 > kColumnGap) out.push_back({{}, w.box.x0, w.box.x1});
        out.back().words.push_back(w);
        out.back().x1 = std::max(out.back().x1, w.box.x1);
    }
    return out;
}

// `region` is compared by address to tell whether two lines are on the same page share.
struct PageLine {
    PrintedLine line;
    const RegionPage* region = nullptr;
    std::vector<Segment> segs;
};

// A line needs two segments or more, and either two recognised column headings or two
// frequency-only labels.
bool is_heading_line(const std::vector<Segment>& segs) {
    if (segs.size() < 2) return false;
    int roles = 0, labels = 0;
    for (const Segment& s : segs) {
        if (heading_role(s.text()) != HeadingRole::none) ++roles;
        if (frequency_only(s.text())) ++labels;
    }
    return roles >= 2 || labels >= 2;
}

// A bracket, a comparison sign, or a lower-case letter that does not begin a frequency label.
bool starts_continuation(const QString& text) {
    if (text.isEmpty()) return false;
    QChar c = text[0];
    if (c == '(' || c == QChar(0x2265) || c == QChar(0x2264) || c == '<' || c == '>') return true;
    return c.isLower() && !frequency_label_at(text);
}

// Used to recognise the heading line printed again at the top of a new page.
QString folded_signature(const std::vector<Segment>& segs) {
    QStringList parts;
    for (const Segment& s : segs) parts << fold_text(s.text()).simplified();
    return parts.join('|');
}

}  // namespace

QString CellLine::text() const {
    QString s;
    s.reserve(static_cast<qsizetype>(glyphs.size()));
    for (const Glyph& g : glyphs) s += g.c;
    return s;
}

QString GridCell::text() const {
    QString s;
    for (const CellLine& l : lines) {
        if (!s.isEmpty()) s += ' ';
        s += l.text();
    }
    return s;
}

// The widest row, since rows can hold fewer cells than others.
std::size_t GridTable::columns() const {
    std::size_t n = 0;
    for (const GridRow& r : rows) n = std::max(n, r.cells.size());
    return n;
}

CellLine cell_line(const PrintedLine& line, const std::vector<PdfChar>& chars) {
    // The line's body size is the size most of its characters have; raised characters clearly
    // smaller than it are footnote marks.
    std::map<long, int> count;
    // Sizes are counted in half points: 9.7 → lround(19.4) = 19, i.e. 9.5.
    for (const Word& w : line.words)
        for (std::size_t i : w.chars) ++count[std::lround(chars[i].size * 2)];
    long body = 0;
    int most = -1;
    // The map runs in ascending size, so a tie in count goes to the larger size.
    for (auto [size, n] : count)
        if (n > most || (n == most && size > body)) body = size, most = n;
    const double size = body / 2.0;
    double baseline = 0;
    for (const Word& w : line.words)
        for (std::size_t i : w.chars)
            if (std::lround(chars[i].size * 2) == body) baseline = std::max(baseline, chars[i].baseline);
    // With a body of 10: a character below size 8 whose baseline is more than 1.2 above the body's
    // is dropped.
    auto raised = [&](const PdfChar& c) { return c.size < 0.8 * size && c.baseline < baseline - 0.12 * size; };

    CellLine out;
    bool first_box = true;
    for (const Word& w : line.words) {
        bool first_char = true;
        Rect word_box;
        for (std::size_t i : w.chars) {
            const PdfChar& c = chars[i];
            if (raised(c)) continue;
            // A blank glyph with an empty box goes between words, only once something has been
            // kept, so a word made only of superscripts adds no blank.
            if (first_char && !out.glyphs.empty()) out.glyphs.push_back({QChar(' '), Rect{}});
            // A code point outside the BMP becomes two QChars, and both get the character's box.
            QString s = QString::fromUcs4(&c.code, 1);
            for (QChar q : s) out.glyphs.push_back({q, c.box});
            grow(out.box, c.box, first_box);
            // A copy, so that `grow` clears the copy and `first_char` stays true until the
            // character is handled.
            bool fw = first_char;
            grow(word_box, c.box, fw);
            first_char = false;
        }
        // Taken from the first word that kept at least one character.
        if (!first_char && out.first_word_width == 0) out.first_word_width = word_box.width();
    }
    return out;
}

std::vector<CellLine> lines_inside(const Rect& area, const std::vector<PdfChar>& chars) {
    std::vector<std::size_t> subset;
    for (std::size_t i = 0; i < chars.size(); ++i)
        if (inside(area, chars[i])) subset.push_back(i);
    std::vector<CellLine> out;
    for (const PrintedLine& pl : printed_lines(chars, &subset)) {
        CellLine l = cell_line(pl, chars);
        // Lines made only of superscripts are dropped.
        if (!l.glyphs.empty()) out.push_back(std::move(l));
    }
    return out;
}

std::vector<GridTable> ruled_grids(const RegionPage& region) {
    std::vector<GridTable> out;
    const PdfPage& page = *region.page;
    for (const FoundTable& t : find_ruled_tables(page)) {
        double cy = t.bbox.centre_y();
        // Kept when the table overlaps the share vertically and its centre lies within one point
        // of it.
        if (t.bbox.bottom < region.top || t.bbox.top > region.bottom || cy < region.top - 1 || cy > region.bottom + 1) continue;
        GridTable g;
        g.first_page = g.last_page = page.number;
        g.pages = {page.number};
        g.first_box = g.last_box = t.bbox;
        std::size_t cols = 0;
        for (const auto& row : t.cells) cols = std::max(cols, row.size());
        // A column starts at the smallest left edge of any cell in it; a column with no cell stays
        // at 0 with `seen` false.
        g.column_x.assign(cols, 0);
        std::vector<bool> seen(cols, false);
        for (const auto& row : t.cells)
            for (std::size_t c = 0; c < row.size(); ++c)
                if (row[c] && (!seen[c] || row[c]->x0 < g.column_x[c])) g.column_x[c] = row[c]->x0, seen[c] = true;
        for (const auto& row : t.cells) {
            GridRow gr;
            gr.page = page.number;
            for (std::size_t c = 0; c < row.size(); ++c) {
                GridCell cell;
                if (!row[c]) {
                    // A null cell is covered by a merged neighbour.
                    cell.absent = true;
                } else {
                    cell.box = *row[c];
                    cell.lines = lines_inside(*row[c], page.chars);
                    // The cell spans when its right edge passes the next column's start by more
                    // than 1: next column at 200 and right edge at 260 means it spans.
                    cell.spans = c + 1 < cols && seen[c + 1] && row[c]->x1 > g.column_x[c + 1] + 1;
                }
                gr.cells.push_back(std::move(cell));
            }
            g.rows.push_back(std::move(gr));
        }
        out.push_back(std::move(g));
    }
    return out;
}

std::vector<RegionLine> region_lines(const std::vector<RegionPage>& pages, const std::vector<GridTable>& tables) {
    std::vector<RegionLine> out;
    for (const RegionPage& rp : pages) {
        auto subset = region_chars(rp, table_areas(tables, rp.page->number));
        for (const PrintedLine& pl : printed_lines(rp.page->chars, &subset)) {
            QString text = words_text(pl.words);
            // Blank lines and page-number lines are left out of what `stitch_grids` checks.
            if (text.trimmed().isEmpty() || is_page_number(text)) continue;
            out.push_back({text, pl.box, rp.page->number});
        }
    }
    return out;
}

std::vector<GridTable> borderless_grids(const std::vector<RegionPage>& pages, const std::vector<GridTable>& ruled) {
    std::vector<PageLine> lines;
    for (const RegionPage& rp : pages) {
        auto subset = region_chars(rp, table_areas(ruled, rp.page->number));
        for (PrintedLine& pl : printed_lines(rp.page->chars, &subset)) {
            if (pl.words.empty() || is_page_number(words_text(pl.words))) continue;
            PageLine l{std::move(pl), &rp, {}};
            l.segs = segments(l.line);
            lines.push_back(std::move(l));
        }
    }
    std::vector<GridTable> out;
    std::size_t i = 0;
    // Scans for a heading line; the lines of each table found are skipped as a block by setting
    // `i` to `k`.
    while (i < lines.size()) {
        if (!is_heading_line(lines[i].segs)) {
            ++i;
            continue;
        }
        const PageLine& head = lines[i];
        const std::vector<Segment>& hs = head.segs;
        const std::size_t n = hs.size();
        const QString signature = folded_signature(hs);
        std::vector<QString> heading_text(n);
        std::vector<std::vector<Word>> heading_words(n);
        for (std::size_t c = 0; c < n; ++c) heading_text[c] = hs[c].text(), heading_words[c] = hs[c].words;
        std::size_t j = i + 1;
        // Heading cells wrapped onto further lines.
        while (j < lines.size() && lines[j].region == head.region && lines[j].line.box.top - lines[j - 1].line.box.bottom < 4 &&
               std::all_of(lines[j].segs.begin(), lines[j].segs.end(),
                           [](const Segment& s) { return starts_continuation(s.text()); })) {
            // Each wrapped segment joins the heading whose start is nearest to its own; on a tie
            // the leftmost of them wins.
            for (const Segment& s : lines[j].segs) {
                std::size_t best = 0;
                for (std::size_t c = 0; c < n; ++c)
                    if (std::fabs(hs[c].x0 - s.x0) < std::fabs(hs[best].x0 - s.x0)) best = c;
                heading_text[best] += ' ' + s.text();
                heading_words[best].insert(heading_words[best].end(), s.words.begin(), s.words.end());
            }
            ++j;
        }
        // Column boundaries: where the next heading starts, or further left where the body's
        // text of that column starts.
        std::vector<double> bound(n > 0 ? n - 1 : 0);
        // At first a boundary lies one point left of the next heading.
        for (std::size_t c = 0; c + 1 < n; ++c) bound[c] = hs[c + 1].x0 - 1;
        auto crosses = [&](const Segment& s) {
            return std::any_of(bound.begin(), bound.end(), [&](double b) { return s.x0 < b - kCrossing && s.x1 > b + kCrossing; });
        };
        std::size_t body_begin = j, k = j;
        while (k < lines.size()) {
            const PageLine& l = lines[k];
            const PageLine& prev = lines[k - 1];
            if (l.region == prev.region) {
                double height = std::max(prev.line.box.height(), 6.0);
                if (l.line.box.top - prev.line.box.bottom > std::max(2.2 * height, 14.0)) break;
            }
            if (std::any_of(l.segs.begin(), l.segs.end(), crosses)) break;
            ++k;
        }
        // A heading with no body below it is skipped together with its wrapped lines.
        if (k == body_begin) {
            i = j;
            continue;
        }
        // A boundary moves left to body text starting past the midpoint between two headings:
        // headings ending at 100 and starting at 150 give a midpoint of 125 and a boundary of 149,
        // and a body segment at 130 moves it to 129.
        for (std::size_t c = 0; c + 1 < n; ++c) {
            double mid = (hs[c].x1 + hs[c + 1].x0) / 2;
            for (std::size_t m = body_begin; m < k; ++m)
                for (const Segment& s : lines[m].segs)
                    if (s.x0 >= mid && s.x0 < bound[c]) bound[c] = s.x0 - 1;
        }
        // Column index = number of boundaries at or left of `x0`.
        auto column_of = [&](double x0) {
            std::size_t c = 0;
            while (c < bound.size() && x0 >= bound[c]) ++c;
            return c;
        };
        // Which columns begin a row: the organ class and frequency columns, or the first.
        std::vector<bool> key(n, false);
        int labels = 0;
        for (std::size_t c = 0; c < n; ++c)
            if (frequency_only(heading_text[c])) ++labels;
        bool any_key = false;
        // Two frequency labels among the headings means frequencies run across the columns, so no
        // role columns become keys; without any key column the first column starts rows.
        if (labels < 2) {
            for (std::size_t c = 0; c < n; ++c) {
                HeadingRole r = heading_role(heading_text[c]);
                if (r == HeadingRole::soc || r == HeadingRole::frequency) key[c] = any_key = true;
            }
        }
        if (!any_key) key[0] = true;

        // The last column reaches the rightmost line end of the whole table and of every line on
        // the heading's share.
        double right = 0;
        for (std::size_t m = i; m < k; ++m) right = std::max(right, lines[m].line.box.x1);
        for (const PageLine& l : lines) right = std::max(right, l.region == head.region ? l.line.box.x1 : right);

        GridTable g;
        g.ruled = false;
        g.column_x.resize(n);
        // The first column starts at the leftmost of the heading's first segment and its line; the
        // others start one point right of their boundary.
        for (std::size_t c = 0; c < n; ++c) g.column_x[c] = c == 0 ? std::min(hs[0].x0, head.line.box.x0) : bound[c - 1] + 1;
        // The heading row.
        GridRow hr;
        hr.page = head.region->page->number;
        for (std::size_t c = 0; c < n; ++c) {
            GridCell cell;
            // Built from the heading words, wrapped words included, with an empty line box.
            CellLine cl = cell_line(PrintedLine{heading_words[c], {}}, head.region->page->chars);
            cell.lines.push_back(std::move(cl));
            hr.cells.push_back(std::move(cell));
        }
        g.rows.push_back(std::move(hr));
        // A new page restarts `last_box` from the line, and `first_box` grows only while the table
        // is still on its first page.
        auto add_page_box = [&](const PageLine& l) {
            int p = l.region->page->number;
            if (g.pages.empty() || g.pages.back() != p) {
                g.pages.push_back(p);
                if (g.pages.size() == 1) g.first_box = l.line.box;
                g.last_box = l.line.box;
            }
            bool no = false;
            if (g.pages.size() == 1) grow(g.first_box, l.line.box, no);
            no = false;
            grow(g.last_box, l.line.box, no);
        };
        for (std::size_t m = i; m < j; ++m) add_page_box(lines[m]);
        GridRow* current = nullptr;
        for (std::size_t m = body_begin; m < k; ++m) {
            const PageLine& l = lines[m];
            if (folded_signature(l.segs) == signature) continue;  // the heading repeated on a new page
            add_page_box(l);
            std::vector<std::vector<Word>> per_col(n);
            for (const Word& w : l.line.words) per_col[column_of(w.box.x0)].push_back(w);
            bool starts = false;
            for (std::size_t c = 0; c < n; ++c) {
                // A key column with fresh text starts a row, unless the text only finishes an
                // unfinished organ-class name in the current row on the same page.
                if (!key[c] || per_col[c].empty()) continue;
                QString t = words_text(per_col[c]);
                if (starts_continuation(t)) continue;
                if (current && current->page == l.region->page->number && !current->cells[c].empty() &&
                    !is_complete_soc_name(current->cells[c].text()) && is_soc_name(current->cells[c].text() + ' ' + t) &&
                    !is_soc_name(t))
                    continue;
                starts = true;
            }
            // The first body line always opens a row, even when no key column starts one.
            if (starts || !current) {
                GridRow row;
                row.page = l.region->page->number;
                row.cells.resize(n);
                for (std::size_t c = 0; c < n; ++c) {
                    // Cells span from their column start to three points before the next boundary,
                    // or to `right` for the last column; the bottom grows as lines are added.
                    row.cells[c].box = {g.column_x[c], l.line.box.top, c + 1 < n ? bound[c] - 3 : right, l.line.box.bottom};
                }
                g.rows.push_back(std::move(row));
                current = &g.rows.back();
            }
            for (std::size_t c = 0; c < n; ++c) {
                if (per_col[c].empty()) continue;
                CellLine cl = cell_line(PrintedLine{per_col[c], {}}, l.region->page->chars);
                if (cl.glyphs.empty()) continue;
                current->cells[c].lines.push_back(std::move(cl));
                current->cells[c].box.bottom = std::max(current->cells[c].box.bottom, l.line.box.bottom);
            }
        }
        g.first_page = g.pages.front();
        g.last_page = g.pages.back();
        out.push_back(std::move(g));
        i = k;
    }
    return out;
}

// Sorted by page and then by top, stably. A table joins the one before it when both are ruled,
// they have the same number of columns, each column starts within `kSameColumn`, it begins on the
// next page, and no region line lies below the earlier table on its last page or above this one on
// its first page. Borderless grids are never joined here.
std::vector<GridTable> stitch_grids(std::vector<GridTable> tables, const std::vector<RegionLine>& lines) {
    std::stable_sort(tables.begin(), tables.end(), [](const GridTable& a, const GridTable& b) {
        return std::pair(a.first_page, a.first_box.top) < std::pair(b.first_page, b.first_box.top);
    });
    std::vector<GridTable> out;
    for (GridTable& t : tables) {
        if (!out.empty()) {
            GridTable& a = out.back();
            bool same_columns = a.ruled && t.ruled && a.column_x.size() == t.column_x.size();
            for (std::size_t c = 0; same_columns && c < t.column_x.size(); ++c)
                same_columns = std::fabs(a.column_x[c] - t.column_x[c]) <= kSameColumn;
            bool next_page = t.first_page == a.last_page + 1;
            bool nothing_between = std::none_of(lines.begin(), lines.end(), [&](const RegionLine& l) {
                return (l.page == a.last_page && l.box.top >= a.last_box.bottom - 1) ||
                       (l.page == t.first_page && l.box.bottom <= t.first_box.top + 1);
            });
            if (same_columns && next_page && nothing_between) {
                // Rows and pages are appended; the first page and first box stay those of the
                // earlier table.
                for (GridRow& r : t.rows) a.rows.push_back(std::move(r));
                a.pages.insert(a.pages.end(), t.pages.begin(), t.pages.end());
                a.last_page = t.last_page;
                a.last_box = t.last_box;
                continue;
            }
        }
        out.push_back(std::move(t));
    }
    return out;
}

}  // namespace corvane::smpc
