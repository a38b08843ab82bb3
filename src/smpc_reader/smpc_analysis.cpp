/*
 * Reads an SmPC's section 4.8 from a PdfDocument and collects the ruled tables on the pages it
 * spans. read_section_4_8 reads each page's text at most once, through one lookup shared by the
 * drug-name search and the 4.8 scan, then derives the table pages and the cleaned section text.
 * collect_reaction_tables runs the ruled-table finder page by page and keeps the tables
 * is_reaction_table accepts. analyze_section_4_8 chains both path overloads, so the file is opened
 * twice.
 */
#include "smpc_reader/smpc_analysis.h"

#include <map>

#include "smpc_reader/ruled_table_finder.h"
#include "smpc_reader/smpc_cleaning.h"
#include "smpc_reader/text_lines.h"

namespace corvane::smpc {

QString page_text_of(const PdfDocument& doc, int page) {
    // The text is converted from std::string with fromStdString, which reads it as UTF-8.
    return QString::fromStdString(page_text(doc.page_text_only(page)));
}

Section48Text read_section_4_8(const PdfDocument& doc) {
    Section48Text out;
    out.page_count = doc.page_count();
    // Each page is read once: the drug name looks at pages 2 and 1, the scan at all of them. The
    // cache holds the pages read, never a slot for each page the file claims.
    std::map<int, QString> cache;
    // The lambda captures the cache by reference and returns a copy of the stored text; the cache
    // lives only for this call.
    auto text = [&](int page) -> QString {
        auto it = cache.find(page);
        if (it == cache.end()) it = cache.emplace(page, page_text_of(doc, page)).first;
        return it->second;
    };
    out.drug_name = find_drug_name(out.page_count, text);
    PageScan scan = scan_section_4_8(out.page_count, text);
    out.table_pages = table_pages(scan, out.page_count);
    // The cut runs on the raw accumulated text, before cleaning, so the heading patterns see the
    // line breaks the page text had.
    out.section_text = clean_smpc_text(cut_section_4_8(scan.accumulated));
    return out;
}

Section48Text read_section_4_8(const std::string& path) { return read_section_4_8(PdfDocument(path)); }

std::vector<RawTable> collect_reaction_tables(const PdfDocument& doc, PageRange pages) {
    std::vector<RawTable> kept;
    // The bound on page_count skips any part of the range past the document's last page.
    for (int p = pages.first; p <= pages.last && p <= doc.page_count(); ++p) {
        for (const FoundTable& t : find_ruled_tables(doc.page(p))) {
            RawTable raw = to_raw(t.rows);
            if (is_reaction_table(raw)) kept.push_back(std::move(raw));
        }
    }
    return kept;
}

std::vector<RawTable> collect_reaction_tables(const std::string& path, PageRange pages) {
    return collect_reaction_tables(PdfDocument(path), pages);
}

Section48Analysis analyze_section_4_8(const std::string& path) {
    Section48Analysis a;
    a.text = read_section_4_8(path);
    // The pages come from the text step's PageScan.
    a.table = build_reactions_table(collect_reaction_tables(path, a.text.table_pages));
    return a;
}

}  // namespace corvane::smpc
