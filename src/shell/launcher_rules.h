#pragma once
// The launcher's texts and addresses, apart from any widget.
#include <string>

namespace corvane {

// The ownership and disclaimer notice.
extern const char* const DISCLAIMER_TEXT;

// UTF-8 bytes percent-encoded as a URL query value: unreserved characters and "/" stay.
std::string percent_encode_query(const std::string& text);
// The web search for evidence on a drug.
std::string evidence_search_url(const std::string& drug);

// StatsDirect's fixed install paths, in the order they are tried.
extern const char* const STATS_DIRECT_PATHS[2];

extern const char* const STRUCTURE_MANUAL;
extern const char* const USER_MANUAL;

}  // namespace corvane
