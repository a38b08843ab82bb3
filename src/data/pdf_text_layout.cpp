/*
 * Converts UTF-8 cell text into Windows-1252 bytes with control characters removed, then wraps
 * that text into lines. wrap_lines splits the text at each "\n" into paragraphs. wrap_paragraph
 * packs each paragraph's space-separated words greedily into lines, measuring with the caller's
 * width function. break_word cuts up a word that is wider than a whole line on its own. Each
 * candidate line is measured as a whole string, so the caller's measure decides every break.
 */
#include "data/pdf_text_layout.h"

#include "data/text_encoding.h"

namespace corvane {

std::string pdf_cell_text(std::string_view utf8, bool keep_line_breaks) {
    const std::string bytes = utf8_to_cp1252(utf8);
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\r' || c == '\n') {
            // A "\r\n" pair is consumed as a single line end and yields one "\n" or space, not
            // two. A lone "\r" also counts as a line end.
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            out.push_back(keep_line_breaks ? '\n' : ' ');
        } else if (c == '\t') {
            out.push_back(' ');
        } else if (c < 0x20 || c == 0x7F || c == 0xAD) {
            continue;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

namespace {

// Appends the pieces of a word too wide for a line, each as wide as fits (at least one byte).
void break_word(std::string_view word, double max_width, const std::function<double(std::string_view)>& width,
                std::vector<std::string>& lines) {
    while (!word.empty()) {
        std::size_t n = 1;
        while (n < word.size() && width(word.substr(0, n + 1)) <= max_width) ++n;
        lines.emplace_back(word.substr(0, n));
        word.remove_prefix(n);
    }
}

void wrap_paragraph(std::string_view para, double max_width, const std::function<double(std::string_view)>& width,
                    std::vector<std::string>& lines) {
    std::string line;
    bool has_line = false;
    std::size_t i = 0;
    while (i < para.size()) {
        while (i < para.size() && para[i] == ' ') ++i;
        if (i >= para.size()) break;
        std::size_t j = i;
        while (j < para.size() && para[j] != ' ') ++j;
        const std::string_view word = para.substr(i, j - i);
        i = j;
        if (has_line) {
            // The joined line is measured whole rather than by adding up word widths.
            const std::string candidate = line + " " + std::string(word);
            if (width(candidate) <= max_width) {
                line = candidate;
                continue;
            }
            // The word does not fit on the current line, so that line is emitted and the word is
            // tried on a fresh line.
            lines.push_back(std::move(line));
            line.clear();
            has_line = false;
        }
        if (width(word) <= max_width) {
            line = std::string(word);
            has_line = true;
        } else {
            break_word(word, max_width, width, lines);
            // The last piece may take more words after it.
            line = std::move(lines.back());
            lines.pop_back();
            has_line = true;
        }
    }
    lines.push_back(std::move(line));  // an empty line for a paragraph without words
}

}  // namespace

std::vector<std::string> wrap_lines(std::string_view text, double max_width,
                                    const std::function<double(std::string_view)>& width) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = text.find('\n', start);
        // When no "\n" remains, the rest of the text is the last paragraph. An empty text, or one
        // ending in "\n", thus ends with an empty paragraph and so an empty line.
        const std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        std::vector<std::string> part;
        wrap_paragraph(para, max_width, width, part);
        for (auto& l : part) lines.push_back(std::move(l));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace corvane
