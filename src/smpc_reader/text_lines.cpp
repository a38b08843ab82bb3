/*
 * Rebuilds readable text from positioned PDF characters. build_words starts a new word at blanks,
 * gaps and backward jumps; printed_lines groups words by fragment, orders the fragments by
 * baseline (bottom for non-upright text), merges upright fragments close to one anchor baseline
 * and sorts each line left to right. text_lines joins a line's words with spaces, join_lines joins
 * lines with "\n", and page_text applies this to a whole page. A non-null subset restricts every
 * step to the listed character indices, in the order listed.
 */
#include "smpc_reader/text_lines.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace corvane::smpc {

namespace {

bool is_blank(char32_t c) {
    // Blanks include NUL, no-break spaces, the U+2000–U+200B spaces and the ideographic space.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0xA0 || c == 0x3000 || (c >= 0x2000 && c <= 0x200B) ||
           c == 0x202F || c == 0x205F || c == 0;
}

// A run of words printed on one baseline, as MuPDF grouped them.
struct Fragment {
    std::vector<const Word*> words;
    double baseline = 0;
    double biggest = -1;
    double bottom = 0;
    bool upright = true;
};

}  // namespace

// UTF-8 encoding: "è" (U+00E8) becomes 0xC3 0xA8; surrogates and values from 0x110000 up are
// written as U+FFFD.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        append_utf8(out, 0xFFFD);
    }
}

std::vector<Word> build_words(const std::vector<PdfChar>& chars, const std::vector<std::size_t>* subset) {
    std::vector<Word> words;
    const std::size_t n = subset ? subset->size() : chars.size();
    // close() clears prev, so the break test below only compares characters within one open word.
    const PdfChar* prev = nullptr;
    bool open = false;
    double biggest = -1;
    auto close = [&] {
        open = false;
        prev = nullptr;
    };
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t index = subset ? (*subset)[k] : k;
        const PdfChar& c = chars[index];
        if (is_blank(c.code)) {
            close();
            continue;
        }
        if (open && prev) {
            bool breaks = false;
            if (c.upright && prev->upright) {
                // A word breaks at a gap wider than kWordGap, when a character starts left of the
                // previous one, or on a fragment change with a baseline shift beyond
                // kLineTolerance; a raised mark in the same fragment stays joined.
                breaks = c.box.x0 - prev->box.x1 > kWordGap || c.box.x1 < prev->box.x0 ||
                         (c.fragment != prev->fragment && std::fabs(c.baseline - prev->baseline) > kLineTolerance);
            } else {
                // For rotated text only a change of fragment breaks the word.
                breaks = c.fragment != prev->fragment;
            }
            if (breaks) close();
        }
        if (!open) {
            words.push_back(Word{{}, c.box, c.baseline, c.fragment, c.upright, {}});
            open = true;
            // biggest is reset so each word takes its baseline from its own largest character.
            biggest = -1;
        }
        Word& w = words.back();
        append_utf8(w.text, c.code);
        w.chars.push_back(index);
        w.box.x0 = std::min(w.box.x0, c.box.x0);
        w.box.x1 = std::max(w.box.x1, c.box.x1);
        w.box.top = std::min(w.box.top, c.box.top);
        w.box.bottom = std::max(w.box.bottom, c.box.bottom);
        // The strict > keeps the first character of the largest size, so a smaller superscript
        // does not move the word's baseline.
        if (c.size > biggest) {
            biggest = c.size;
            w.baseline = c.baseline;
        }
        prev = &c;
    }
    return words;
}

std::vector<PrintedLine> printed_lines(const std::vector<PdfChar>& chars, const std::vector<std::size_t>* subset) {
    std::vector<Word> words = build_words(chars, subset);
    // Words of one MuPDF line stay together (a raised footnote mark stays on its line); the
    // line's baseline is that of its biggest word.
    std::map<int, Fragment> by_fragment;
    for (const Word& w : words) {
        Fragment& f = by_fragment[w.fragment];
        double h = w.box.height();
        // The first word sets bottom, so the 0 default never takes part in the max.
        if (f.words.empty()) f.bottom = w.box.bottom;
        f.bottom = std::max(f.bottom, w.box.bottom);
        // A fragment takes the upright flag of its last word.
        f.upright = w.upright;
        f.words.push_back(&w);
        if (h > f.biggest) {
            f.biggest = h;
            f.baseline = w.baseline;
        }
    }
    std::vector<Fragment*> frags;
    for (auto& [id, f] : by_fragment) frags.push_back(&f);
    // Text that is not upright (rotated labels) keeps its own lines, placed by the bottom of its
    // box as upright lines are by their baseline.
    auto key = [](const Fragment* f) { return f->upright ? f->baseline : f->bottom; };
    // The stable sort keeps fragment-id order among equal keys.
    std::stable_sort(frags.begin(), frags.end(), [&](const Fragment* a, const Fragment* b) { return key(a) < key(b); });

    std::vector<PrintedLine> lines;
    std::size_t i = 0;
    while (i < frags.size()) {
        std::vector<const Word*> line(frags[i]->words.begin(), frags[i]->words.end());
        std::size_t j = i + 1;
        if (frags[i]->upright) {
            double anchor = frags[i]->baseline;
            // Each fragment is compared with the first fragment's baseline, not the last one
            // added, so baselines at 0, T and 2T (T = kLineTolerance) give two lines, not one.
            while (j < frags.size() && frags[j]->upright && frags[j]->baseline - anchor <= kLineTolerance) {
                line.insert(line.end(), frags[j]->words.begin(), frags[j]->words.end());
                ++j;
            }
            // Non-upright fragments are never merged or re-sorted; each one forms its own line.
            std::stable_sort(line.begin(), line.end(), [](const Word* a, const Word* b) { return a->box.x0 < b->box.x0; });
        }
        PrintedLine out;
        // front() exists because every fragment holds at least one word; the words are copied, as
        // the pointers refer to this call's local vector.
        out.box = line.front()->box;
        for (const Word* w : line) {
            out.box.expand(w->box);
            out.words.push_back(*w);
        }
        lines.push_back(std::move(out));
        i = j;
    }
    return lines;
}

std::string join_words(const std::vector<Word>& words) {
    std::string text;
    for (const Word& w : words) {
        if (!text.empty()) text += ' ';
        text += w.text;
    }
    return text;
}

std::vector<std::string> text_lines(const std::vector<PdfChar>& chars, const std::vector<std::size_t>* subset) {
    std::vector<std::string> lines;
    for (const PrintedLine& line : printed_lines(chars, subset)) lines.push_back(join_words(line.words));
    return lines;
}

// No trailing newline is added, and an empty list gives the empty string.
std::string join_lines(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        out += lines[i];
    }
    return out;
}

std::string page_text(const PdfPage& page) { return join_lines(text_lines(page.chars)); }

}  // namespace corvane::smpc
