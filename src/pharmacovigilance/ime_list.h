#pragma once
// The EMA Important Medical Events list: the first sheet of its workbook, release details in
// A6 and A10, headings on row 12 and every row below them data.
#include <string>

#include "pharmacovigilance/ema_list.h"

namespace corvane {

struct ImeList {
    EmaList list;
    // The texts of A6 and A10, or "N/A" when the sheet has fewer than 6 or 10 rows.
    std::string info_a6, info_a10;
};

// Columns: the row-12 headings up to the last one that is not blank, in file order. Rows: from
// row 13 to the last row holding a value in those columns (styled empty rows below are no data).
// A sheet without headings on row 12 gives a list without columns. Throws with the reader's
// message when the file cannot be read.
ImeList read_ime_list(const std::string& path);

// "Info (A6): {value}" and "Info (A10): {value}".
std::string info_a6_label(const ImeList& ime);
std::string info_a10_label(const ImeList& ime);

}  // namespace corvane
