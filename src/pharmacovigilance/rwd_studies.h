#pragma once
// The EMA catalogue of real-world-data studies, as exported to CSV: fourteen fixed columns,
// whatever else the export holds.
#include <array>
#include <string>

#include "pharmacovigilance/ema_list.h"

namespace corvane {

struct RwdColumn {
    const char* name;   // as matched in the file
    const char* label;  // of its sort button: two lines
};

extern const std::array<RwdColumn, 14> kRwdColumns;
inline constexpr const char* kRwdUrlColumn = "URL LINK";

// Each fixed column is the first column of `read` whose name, trimmed, equals it ignoring
// letter case; a missing one is added empty; other columns are dropped.
Table pick_rwd_columns(const Table& read);

// Comma-separated text, UTF-8 (a byte-order mark dropped), else Windows-1252; the first line is
// the header; every field a text as written. Throws with the reader's message.
EmaList read_rwd_studies(const std::string& path);

}  // namespace corvane
