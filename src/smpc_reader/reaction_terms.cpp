/*
 * Reads the terms out of a table cell given as positioned glyph lines. read_terms first joins
 * lines into entries, deciding at each line break from brackets, punctuation, linking words,
 * capitals and the room left on the line whether the term runs on, and starting a new entry at
 * every frequency label or mark. It then splits each entry on semicolons and commas outside
 * brackets and cleans each piece of bullets, footnote marks and glued digits. frequency_marks
 * reads the labels of a frequency column for read_grid, and clean_printed applies the same
 * cleaning to plain text.
 */
#include "smpc_reader/reaction_terms.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace corvane::smpc {

namespace {

using Glyphs = std::vector<Glyph>;

// A term split on commas gives up when a piece has more words than this: it is a sentence.
constexpr int kSentenceWords = 10;

// Footnote marks, tested against a fixed set of code points; cleaned and clean_printed remove them
// wherever they stand.
bool is_mark(QChar c) {
    const char16_t u = c.unicode();
    return u == '*' || u == 0x2020 || u == 0x2021 || u == 0x00A7 || u == '#' || u == 0x00B9 || u == 0x00B2 ||
           u == 0x00B3 || (u >= 0x2070 && u <= 0x209F);
}

bool is_bullet(QChar c) {
    const char16_t u = c.unicode();
    return u == 0x2022 || u == 0x00B7 || u == 0x25AA || u == 0x25E6 || u == 0x2023 || u == 0x2013 || u == 0x2014 ||
           u == '-' || u == 0x25CF || u == 0xF0B7;
}

QString text_of(const Glyphs& g) {
    QString s;
    s.reserve(static_cast<qsizetype>(g.size()));
    for (const Glyph& x : g) s += x.c;
    return s;
}

void trim(Glyphs& g) {
    auto blank = [](const Glyph& x) { return x.c.isSpace(); };
    while (!g.empty() && blank(g.back())) g.pop_back();
    auto first = std::find_if_not(g.begin(), g.end(), blank);
    g.erase(g.begin(), first);
}

void strip_bullets(Glyphs& g) {
    trim(g);
    // Leading bullets are removed one by one, together with the blanks after them. A hyphen counts
    // as a bullet only when it stands alone or before a blank, so "- cefalea" loses it and "-5"
    // keeps it; the other bullet characters are removed in any case.
    while (!g.empty() && is_bullet(g.front().c) && (g.size() == 1 || g[1].c.isSpace() || g.front().c != '-')) {
        g.erase(g.begin());
        trim(g);
    }
}

bool open_bracket(const Glyphs& g) {
    // Closing brackets with no opener are ignored, so "a) b (c" still counts as open.
    int depth = 0;
    for (const Glyph& x : g) {
        if (x.c == '(' || x.c == '[') ++depth;
        else if ((x.c == ')' || x.c == ']') && depth > 0) --depth;
    }
    return depth > 0;
}

QChar last_char(const Glyphs& g) { return g.empty() ? QChar() : g.back().c; }

// The text ends with a word that cannot end a term.
bool ends_with_link_word(const Glyphs& g) {
    static const QStringList words{"di",  "del", "della", "dei", "delle", "degli", "e",    "ed",   "o",    "con",
                                   "da",  "in",  "a",     "per", "alla",  "al",    "of",   "and",  "or",   "with",
                                   "the", "to",  "by",    "from", "due",  "at",    "for",  "nel",  "nella"};
    const QString t = text_of(g);
    // The last word is what follows the final blank; with no blank, lastIndexOf gives -1 and the
    // whole text is tested.
    const qsizetype blank = t.lastIndexOf(' ');
    return words.contains(t.mid(blank + 1).toLower());
}

// Pieces between the separators that stand outside brackets.
std::vector<Glyphs> split_outside(const Glyphs& g, QChar sep) {
    // Always returns at least one piece, and the separators are dropped: "a (b, c), d" split on
    // ',' gives "a (b, c)" and " d".
    std::vector<Glyphs> out(1);
    int depth = 0;
    for (const Glyph& x : g) {
        if (x.c == '(' || x.c == '[') ++depth;
        else if ((x.c == ')' || x.c == ']') && depth > 0) --depth;
        if (x.c == sep && depth == 0) {
            out.emplace_back();
            continue;
        }
        out.back().push_back(x);
    }
    return out;
}

// Words outside brackets: a note in brackets does not make a term a sentence.
int word_count(const Glyphs& g) {
    // Brackets and everything between them are left out; a closing bracket with no opener stays in
    // the outside text.
    QString outside;
    int depth = 0;
    for (const Glyph& x : g) {
        if (x.c == '(' || x.c == '[') ++depth;
        else if ((x.c == ')' || x.c == ']') && depth > 0) --depth;
        else if (depth == 0) outside += x.c;
    }
    return static_cast<int>(outside.split(' ', Qt::SkipEmptyParts).size());
}

// Footnote marks, trailing punctuation, digits glued to the end of a word ("anaemia2"), extra blanks.
Glyphs cleaned(Glyphs g) {
    std::erase_if(g, [](const Glyph& x) { return is_mark(x.c); });
    strip_bullets(g);
    auto strip_tail = [&] {
        while (!g.empty() && (g.back().c.isSpace() || g.back().c == '.' || g.back().c == ':' || g.back().c == ',' ||
                              g.back().c == ';'))
            g.pop_back();
    };
    strip_tail();
    // The lookbehind wants three lower-case letters right before the digits, so "anaemia2" and
    // "rash1,3" lose their numbers while "IgG4" keeps its digit.
    static const QRegularExpression glued(QStringLiteral("(?<=\\p{Ll}\\p{Ll}\\p{Ll})[0-9]+(?:[,\\-][0-9]+)*$"));
    auto m = glued.match(text_of(g));
    if (m.hasMatch()) g.resize(static_cast<std::size_t>(m.capturedStart()));
    // Stripping again removes a comma or a blank that the digits were hiding.
    strip_tail();
    Glyphs out;
    // Each run of blanks becomes one space glyph with an empty box, which box_of skips.
    for (const Glyph& x : g) {
        if (x.c.isSpace()) {
            if (out.empty() || out.back().c.isSpace()) continue;
            out.push_back({QChar(' '), Rect{}});
        } else {
            out.push_back(x);
        }
    }
    trim(out);
    return out;
}

bool has_letter(const Glyphs& g) {
    return std::any_of(g.begin(), g.end(), [](const Glyph& x) { return x.c.isLetter(); });
}

Rect box_of(const Glyphs& g) {
    Rect r;
    bool first = true;
    // Blank glyphs are skipped so the spaces inserted with empty boxes do not stretch the box; a
    // term with no visible glyph gives a default Rect.
    for (const Glyph& x : g) {
        if (x.c.isSpace()) continue;
        if (first) r = x.box;
        else r.expand(x.box);
        first = false;
    }
    return r;
}

// A label at the start of the text that introduces terms: followed by a colon, or alone.
std::optional<FrequencyLabel> leading_label(const QString& text) {
    auto label = frequency_label_at(text);
    if (!label) return std::nullopt;
    // A label followed by more text without a colon is not taken, so that line is read as a term.
    if (label->colon || text.mid(label->end).trimmed().isEmpty()) return label;
    return std::nullopt;
}

struct Entry {
    Glyphs glyphs;
    std::optional<FrequencyText> frequency;
    bool labelled = false;
};

}  // namespace

QString clean_printed(const QString& text) {
    QString s;
    for (QChar c : text)
        if (!is_mark(c)) s += c;
    s = s.simplified();
    while (s.endsWith(':')) s.chop(1);
    static const QRegularExpression glued(QStringLiteral("(?<=\\p{Ll}\\p{Ll}\\p{Ll})[0-9]+(?:[,\\-][0-9]+)*$"));
    s.remove(glued);
    return s.simplified();
}

std::vector<FrequencyMark> frequency_marks(const std::vector<CellLine>& lines, int* unread) {
    std::vector<FrequencyMark> out;
    if (unread) *unread = 0;
    if (lines.empty()) return out;
    QString joined;
    // Lines are first joined, so that a label wrapped over two lines is read as one; otherwise
    // each line is tested as a label of its own.
    for (const CellLine& l : lines) joined += (joined.isEmpty() ? "" : " ") + l.text();
    if (auto label = frequency_only(joined)) {
        out.push_back({lines.front().box.top, {label->frequency, clean_printed(joined.left(label->length))}});
        return out;
    }
    for (const CellLine& l : lines) {
        Glyphs g = l.glyphs;
        strip_bullets(g);
        QString t = text_of(g);
        if (auto label = frequency_only(t)) {
            out.push_back({l.box.top, {label->frequency, clean_printed(t.left(label->length))}});
        } else if (!out.empty() && (t.startsWith('(') || t.startsWith(QChar(0x2265)) || t.startsWith('<'))) {
            out.back().frequency.text += ' ' + clean_printed(t);
        } else if (unread && !t.trimmed().isEmpty()) {
            ++*unread;
        }
    }
    return out;
}

std::vector<CellTerm> read_terms(const GridCell& cell, const TermContext& context) {
    double pad = 0;
    // In a ruled cell the padding is the smallest gap between the cell's left edge and a line's
    // start, kept between 0.5 and 8, and it is assumed on the right too: x0 100, lines at 103 and
    // 104 and x1 250 give pad 3 and limit 247.
    if (context.ruled && !cell.lines.empty()) {
        pad = 8;
        for (const CellLine& l : cell.lines) pad = std::min(pad, std::max(0.5, l.box.x0 - cell.box.x0));
    }
    const double limit = cell.box.x1 - pad;

    std::vector<Entry> entries;
    Entry current;
    auto flush = [&] {
        trim(current.glyphs);
        if (!current.glyphs.empty()) entries.push_back(std::move(current));
        current = Entry{};
    };
    const CellLine* prev = nullptr;
    int mark = -1;
    for (const CellLine& line : cell.lines) {
        Glyphs g = line.glyphs;
        strip_bullets(g);
        if (g.empty()) continue;
        const QString t = text_of(g);
        // A leading label closes the current entry and starts one with that frequency; any text
        // after the label on the same line begins its terms.
        if (auto label = leading_label(t)) {
            flush();
            current.frequency = FrequencyText{label->frequency, clean_printed(t.left(label->length))};
            current.labelled = true;
            current.glyphs.assign(g.begin() + label->end, g.end());
            trim(current.glyphs);
            prev = &line;
            continue;
        }
        if (!context.marks.empty()) {
            int m = -1;
            // The mark chosen is the last one whose top lies no more than 2.5 points below the
            // line's top; with marks at 100 and 130, a line at 131 takes the second.
            for (int i = 0; i < static_cast<int>(context.marks.size()); ++i)
                if (context.marks[static_cast<std::size_t>(i)].top <= line.box.top + 2.5) m = i;
            // A new entry starts only when the mark changes, so later lines beside the same mark
            // fall through to the run-on test.
            if (m >= 0 && m != mark) {
                flush();
                mark = m;
                current.frequency = context.marks[static_cast<std::size_t>(m)].frequency;
                current.labelled = true;
                current.glyphs = g;
                prev = &line;
                continue;
            }
        }
        if (current.glyphs.empty()) {
            current.glyphs = g;
            prev = &line;
            continue;
        }
        // A line break parts two terms unless the term runs on: an open bracket, a list going on
        // after a comma, a note in brackets on the next line, a line ending in a word that needs
        // the next ("di", "and"), or a next
        // word that would not have fitted on the line and does not begin a new capitalised term.
        const QChar end = last_char(current.glyphs);
        // Example: with a previous line ending at x 200 and a line height of 10, space is 2.5, and
        // a next first word 40 wide reaches 242.5 ≤ 247. It would have fitted, so the break ends
        // the term unless another clause holds.
        const double space = 0.25 * std::max(line.box.height(), 4.0);
        const bool fits = prev && prev->box.x1 + space + line.first_word_width <= limit;
        const QChar first = g.front().c;
        const bool runs_on = open_bracket(current.glyphs) || end == ',' || end == ';' || end == '-' || first == ',' ||
                             first == ';' || first == '(' || ends_with_link_word(current.glyphs) ||
                             (!fits && !first.isUpper());
        if (runs_on) {
            // A line ending in a hyphen joins with no blank and keeps the hyphen: "gastro-" and
            // "intestinale" give "gastro-intestinale".
            if (end != '-') current.glyphs.push_back({QChar(' '), Rect{}});
            current.glyphs.insert(current.glyphs.end(), g.begin(), g.end());
        } else {
            flush();
            current.glyphs = g;
        }
        prev = &line;
    }
    flush();

    std::vector<CellTerm> out;
    // running starts from the row's frequency and is replaced by each labelled entry, so
    // unlabelled entries after it inherit the last label.
    std::optional<FrequencyText> running = context.frequency;
    for (Entry& e : entries) {
        if (e.labelled) running = e.frequency;
        for (Glyphs piece : split_outside(e.glyphs, ';')) {
            trim(piece);
            const QString t = text_of(piece);
            // A "label:" inside a semicolon piece switches the frequency for that piece and the
            // rest of the cell.
            if (auto label = leading_label(t); label && label->colon) {
                running = FrequencyText{label->frequency, clean_printed(t.left(label->length))};
                piece.erase(piece.begin(), piece.begin() + label->end);
            }
            std::vector<Glyphs> parts = split_outside(piece, ',');
            // If any comma piece has more than ten words outside brackets, the whole piece is kept
            // as one term and passed on with the sentence flag set.
            bool sentence = std::any_of(parts.begin(), parts.end(), [](const Glyphs& p) { return word_count(p) > kSentenceWords; });
            if (sentence) parts = {piece};
            for (const Glyphs& part : parts) {
                Glyphs term = cleaned(part);
                // Pieces with no letter, such as a lone number or dash, are dropped.
                if (!has_letter(term)) continue;
                out.push_back({text_of(term), box_of(term), running, sentence});
            }
        }
    }
    return out;
}

}  // namespace corvane::smpc
