#pragma once
// The reactions of section 4.8 as an xlsx workbook: the sheet "Reazioni avverse" (organ class,
// frequency, frequency as printed, term, page, table) and the sheet "Tabelle" (pages and
// confidence of each table). Written atomically; failures throw with an Italian message.
#include <string>

#include "data/table.h"
#include "smpc_reader/reaction_list.h"

namespace corvane::smpc {

Table reactions_sheet(const ReactionList& list);
void write_reactions_xlsx(const std::string& path, const ReactionList& list);

}  // namespace corvane::smpc
