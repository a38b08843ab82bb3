/*
 * Small helpers shared by the EMA list browsers: a bare file name, a character-count test for
 * tooltips, and the status text shown after a load.
 */
#include "pharmacovigilance/ema_list.h"

namespace corvane {

std::string file_name_of(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool needs_tip(std::string_view text) {
    std::size_t chars = 0;
    for (unsigned char ch : text)
        if ((ch & 0xC0) != 0x80 && ++chars > 20) return true;
    return false;
}

std::string loaded_status(const EmaList& list) {
    return "File: " + list.file_name + " | Righe: " + std::to_string(list.table.row_count());
}

}  // namespace corvane
