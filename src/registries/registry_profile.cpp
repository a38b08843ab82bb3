/*
 * Holds the two fixed profiles of the registry tools and the helpers that read a profile's tool to
 * choose column roles, widths, the default sort column and the counts label. Each profile is a
 * function-local static built on its first call and returned by reference, so a RegistryProfile
 * pointer kept elsewhere stays valid for the rest of the program. The column helpers lower-case
 * the column name with to_lower before matching, so every literal and table key they compare
 * against is written in lower case.
 */
#include "registries/registry_profile.h"

#include <map>

#include "data/value_text.h"

namespace corvane {

const RegistryProfile& raze1_profile() {
    // Fields follow the struct's order: tool, counts_start, no_filter_text, edit_prompt,
    // fallback_sort, origin_box_chars, fixed_origins, row_colours. The registries use fixed origin
    // choices and no row colours.
    static const RegistryProfile p{RegistryTool::RazE1,
                                   "Righe: 0 | Farmaci univoci: 0",
                                   "Nessun filtro attivo (usa tasto destro sulla tabella)",
                                   "Inserisci il nuovo valore per il filtro:",
                                   "Data termine monitoraggio",
                                   10,
                                   true,
                                   false};
    return p;
}

const RegistryProfile& innovativi_profile() {
    // The innovative drugs get a wider origin box, origin choices built from the loaded data, and
    // rows coloured by origin.
    static const RegistryProfile p{RegistryTool::Innovativi,
                                   "Righe: 0 | Fogli: 0 | Farmaci univoci: 0",
                                   "Nessun filtro (click destro sulla tabella)",
                                   "Inserisci il nuovo valore:",
                                   "Data di scadenza innovatività",
                                   15,
                                   false,
                                   true};
    return p;
}

// Only the text is lowered, so a needle that contains capitals never matches.
bool contains_ci(std::string_view text, std::string_view lower_needle) {
    return to_lower(text).find(lower_needle) != std::string::npos;
}

bool equals_ci(std::string_view text, std::string_view lower_other) { return to_lower(text) == lower_other; }

bool is_date_column(const RegistryProfile& p, std::string_view name) {
    const std::string n = to_lower(name);
    const auto has = [&](const char* w) { return n.find(w) != std::string::npos; };
    // "data" and "date" mark a date column in either tool, so "Data inizio MEA" is a date.
    // "scadenza" on its own counts only for the innovative drugs.
    if (has("data") || has("date")) return true;
    return p.tool == RegistryTool::Innovativi && has("scadenza");
}

bool is_link_column(const RegistryProfile& p, std::string_view name) {
    const std::string n = to_lower(name);
    // The registries accept only this exact name, so a column such as "Link scheda" stays plain
    // text there.
    if (p.tool == RegistryTool::RazE1) return n == "scheda";
    return n.find("scheda") != std::string::npos || n.find("link") != std::string::npos;
}

int column_width(const RegistryProfile& p, std::string_view name) {
    // Keys are lower case because lookups use to_lower(name). For example, "Farmaco" gets 200,
    // while an unlisted "Note" falls through to 120.
    static const std::map<std::string, int, std::less<>> raze1{
        {"scheda", 80},
        {"farmaco", 200},
        {"principio attivo", 150},
        {"codice atc", 100},
        {"indicazione autorizzata", 200},
        {"indicazione rimborsata", 200},
        {"patologia", 150},
        {"tipologia di monitoraggio", 150},
        {"stato del monitoraggio", 120},
        {"area terapeutica", 150},
        {"data inizio monitoraggio", 120},
        {"data termine monitoraggio", 120},
        {"tipologia mea", 100},
        {"stato mea", 100},
        {"data inizio mea", 120},
        {"data fine validità mea", 120},
        {"origine", 80},
    };
    static const std::map<std::string, int, std::less<>> innovativi{
        {"scheda", 80},
        {"farmaco", 200},
        {"origine", 100},
        {"data scadenza innovatività", 150},
    };
    // Any tool other than RazE1 uses the innovative-drugs table.
    const auto& table = p.tool == RegistryTool::RazE1 ? raze1 : innovativi;
    const auto it = table.find(to_lower(name));
    return it == table.end() ? 120 : it->second;
}

// The first name in table order that fits is returned. RazE1 needs a case-insensitive exact match,
// while the innovative drugs accept any name containing the phrase, so "Data scadenza
// innovatività" fits. When nothing fits, fallback_sort is returned even if no column has that
// name.
std::string default_sort_column(const RegistryProfile& p, const std::vector<std::string>& names) {
    for (const auto& n : names) {
        if (p.tool == RegistryTool::RazE1 && equals_ci(n, "data termine monitoraggio")) return n;
        if (p.tool == RegistryTool::Innovativi && contains_ci(n, "scadenza innovatività")) return n;
    }
    return p.fallback_sort;
}

// kAllOrigins leads the list and matches the origin value that RegistryState starts with and
// resets to.
std::vector<std::string> fixed_origin_choices() { return {kAllOrigins, "Attivi", "Chiusi"}; }

// The origins count is ignored for RazE1. For the innovative drugs, rows 12, drugs 5 and origins 3
// give "Righe filtrate: 12 | Fogli orig.: 3 | Farmaci univoci: 5".
std::string counts_text(const RegistryProfile& p, std::size_t rows, std::size_t drugs, std::size_t origins) {
    if (p.tool == RegistryTool::RazE1)
        return "Righe visibili: " + std::to_string(rows) + " | Farmaci univoci: " + std::to_string(drugs);
    return "Righe filtrate: " + std::to_string(rows) + " | Fogli orig.: " + std::to_string(origins) +
           " | Farmaci univoci: " + std::to_string(drugs);
}

}  // namespace corvane
