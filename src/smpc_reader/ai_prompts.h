#pragma once
// The prompts the AI assistant sends. Each is a list of lines joined by single line breaks; the
// texts put in are cut at fixed lengths (in characters) to bound a request.
#include <QString>

#include "smpc_reader/section_5_1.h"

namespace corvane::smpc {

inline constexpr qsizetype kSummary48Chars = 15000;
inline constexpr qsizetype kQuestion48Chars = 100000;
inline constexpr qsizetype kIndicationsChars = 10000;
inline constexpr qsizetype kSection51Chars = 100000;
inline constexpr qsizetype kTables51Chars = 100000;
inline constexpr qsizetype kReactions48Chars = 20000;

// `reactions`: the section's adverse reactions as a compact table (compact_reactions_table);
// when there are any, the prompt carries them after the text.
QString summary_4_8_prompt(const QString& section_4_8, const QString& reactions = {});
QString question_4_8_prompt(const QString& section_4_8, const QString& question, const QString& reactions = {});
QString summary_5_1_prompt(const Section51Data& data);
QString question_5_1_prompt(const Section51Data& data, const QString& question);

}  // namespace corvane::smpc
