#pragma once
// A list published by the EMA as a browser holds it: the columns shown, the rows in file order,
// and the name of the file it came from.
#include <string>
#include <string_view>

#include "data/table.h"

namespace corvane {

struct EmaList {
    Table table;
    std::string file_name;  // without its folder
};

// The name of `path` without its folder (either slash).
std::string file_name_of(const std::string& path);

// A hovered cell shows its full text in a tip when the text is longer than 20 characters.
bool needs_tip(std::string_view text);

// "File: {name} | Righe: {n}", the status line after a load.
std::string loaded_status(const EmaList& list);

}  // namespace corvane
