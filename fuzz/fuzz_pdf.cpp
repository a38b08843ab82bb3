// A PDF through the SmPC reader's finders: section 4.8 and the drug name from the page texts,
// the adverse-reaction tables from ruling lines, and tables from text alignment on the first
// pages.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "fuzz_input.h"
#include "smpc_reader/pdf_document.h"
#include "smpc_reader/pdf_error.h"
#include "smpc_reader/ruled_table_finder.h"
#include "smpc_reader/smpc_analysis.h"
#include "smpc_reader/text_table_finder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvane::smpc;
    const std::string path = corvane::fuzz::input_file(data, size, ".pdf");
    try {
        (void)analyze_section_4_8(path);
    } catch (const PdfError&) {
    }
    try {
        const PdfDocument doc(path);
        for (int n = 1; n <= std::min(doc.page_count(), 3); ++n) {
            const PdfPage page = doc.page(n);
            (void)find_ruled_tables(page);
            (void)find_text_tables(page);
        }
    } catch (const PdfError&) {
    }
    return 0;
}
