#pragma once
// Looking a reaction up in the list of section 4.8: the search compares terms and organ classes
// without regard to case or accents ("cefalea" finds "Cefalea", "eta" finds "Età"), and says
// in one line whether the reaction is listed and how often.
#include <QString>

#include <vector>

#include "smpc_reader/reaction_list.h"

namespace corvane::smpc {

// The Italian name of a frequency class: "molto comune", "comune", "non comune", "raro",
// "molto raro", "non nota"; "non indicata" without one.
QString frequency_name(const std::optional<Frequency>& f);
// 0 (very common) to 5 (not known); 6 without a frequency: the order of the frequency column.
int frequency_rank(const std::optional<Frequency>& f);

// Rows (indices into `reactions`) whose term or organ class holds the query; all rows for a
// query of blanks.
std::vector<std::size_t> find_reactions(const std::vector<Reaction>& reactions, const QString& query);

// "«cefalea»: elencata 1 volta — molto comune (Patologie del sistema nervoso)", "«tosse» non è
// elencata nelle tabelle del paragrafo 4.8", or, without a query, the size of the list (or why
// it is empty).
QString search_summary(const ReactionList& list, const QString& query);

// "Tabella 1 (pag. 13-14): 95% delle celle lette senza incertezze", one line per table.
QString confidence_text(const ReactionList& list);

// The list as a compact table for the AI assistant: one line per organ class and frequency,
// "SOC | frequenza | termine; termine". Empty without reactions.
QString compact_reactions_table(const std::vector<Reaction>& reactions);

}  // namespace corvane::smpc
