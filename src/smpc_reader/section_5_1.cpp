/*
 * Collects the texts the assistant needs about section 5.1 from a PDF. extract_5_1_data reads the
 * text of every page once. It uses that text both to build the whole text that sections 4.1 and
 * 5.1 are cut from, and to find the first page showing the 5.1 heading and the first page from
 * there on showing the 5.2 heading. The tables of that page range, both ends included, are then
 * turned into text grids.
 */
#include "smpc_reader/section_5_1.h"

#include <algorithm>

#include "smpc_reader/reactions_table.h"
#include "smpc_reader/ruled_table_finder.h"
#include "smpc_reader/section_locator.h"
#include "smpc_reader/smpc_analysis.h"
#include "smpc_reader/smpc_cleaning.h"
#include "smpc_reader/text_grid.h"
#include "smpc_reader/text_table_finder.h"

namespace corvane::smpc {

QString cut_section_4_1(const QString& text) {
    qsizetype at = section_4_1().first_heading(text);
    if (at < 0) return {};
    QString section = text.mid(at);
    qsizetype end = section_4_2().first_heading(section);
    return end >= 0 ? section.left(end) : left_code_points(section, 2000);
}

QString cut_section_5_1(const QString& text) {
    qsizetype at = section_5_1().first_heading(text);
    if (at < 0) return {};
    QString section = text.mid(at);
    qsizetype end = section_5_2().first_heading(section);
    return end >= 0 ? section.left(end) : section;
}

QString assistant_table_grid(const std::vector<TableRow>& rows) {
    RawTable raw = to_raw(rows);
    std::size_t width = 0;
    for (const auto& r : raw) width = std::max(width, r.size());
    // width is taken before rows with only absent cells are removed, so the header numbers every
    // position any row had.
    std::erase_if(raw, [](const RawRow& r) { return std::none_of(r.begin(), r.end(), [](const RawCell& c) { return c.has_value(); }); });
    QStringList headers;
    for (std::size_t i = 0; i < width; ++i) headers.push_back(QString::number(i));
    return text_grid(headers, raw) + "\n\n";
}

Section51Data extract_5_1_data(const PdfDocument& doc) {
    const int pages = doc.page_count();
    QString all;
    int start = 0, end = 0;
    for (int p = 1; p <= pages; ++p) {
        QString text = page_text_of(doc, p);
        all += text;
        all += '\n';
        if (!start && section_5_1().matches(text)) start = p;
        // The end test also runs on the start page, so 5.1 and 5.2 on one page give a one-page
        // range; without a 5.2 heading the range runs to the last page.
        if (start && !end && section_5_2().matches(text)) end = p;
    }
    Section51Data out;
    if (start) {
        int last = end ? end : pages;
        for (int p = start; p <= last; ++p) {
            PdfPage page = doc.page(p);
            std::vector<FoundTable> tables = find_ruled_tables(page);
            // Text-aligned tables are searched only when a page has no ruled table, and tables
            // with a single row are skipped.
            if (tables.empty()) tables = find_text_tables(page);
            for (const FoundTable& t : tables)
                if (t.rows.size() >= 2) out.tables += assistant_table_grid(t.rows);
        }
    }
    QString indications = clean_smpc_text(cut_section_4_1(all));
    out.indications = indications.isEmpty() ? QString(kIndicationsNotFound) : indications;
    out.pharmacodynamics = clean_smpc_text(cut_section_5_1(all));
    return out;
}

Section51Data extract_5_1_data(const std::string& path) { return extract_5_1_data(PdfDocument(path)); }

}  // namespace corvane::smpc
