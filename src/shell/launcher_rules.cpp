/*
 * Holds the launcher's fixed texts and paths, and builds the evidence-search address without
 * touching any widget. The query is the drug name joined to fixed persistence terms, then
 * percent-encoded byte by byte.
 */
#include "shell/launcher_rules.h"

#include <cstdio>

namespace corvane {

const char* const DISCLAIMER_TEXT =
    "\n"
    "PROPRIETÀ E LIBERATORIA\n"
    "\n"
    "Diritti d'Autore e Proprietà Intellettuale:\n"
    "\n"
    "\n"
    "Limitazione di Responsabilità (Disclaimer):\n"
    "VERIFICA DEI RISULTATI: L'utilizzatore è l'unico responsabile della verifica dell'accuratezza, completezza e "
    "affidabilità delle elaborazioni prodotte dal software. I risultati devono sempre essere validati da personale "
    "esperto prima di ogni utilizzo professionale o decisionale.\n"
    "\n"
    "- Uso dei Dati: L'utilizzatore si assume la piena responsabilità per il trattamento dei dati caricati nel "
    "software, garantendo la conformità alle normative vigenti in materia di privacy (GDPR).\n"
    "- Esclusione di Garanzia: Il software viene fornito \"così com'è\", senza garanzie di alcun tipo, esplicite o "
    "implicite. In nessun caso lo sviluppatore o la proprietà saranno responsabili per danni diretti, indiretti o "
    "incidentali derivanti dall'uso o dall'impossibilità di usare il software.\n";

// Tried in this order by launch_stats_direct.
const char* const STATS_DIRECT_PATHS[2] = {"C:\\Program Files\\StatsDirect\\StatsDirect.exe",
                                           "C:\\Program Files (x86)\\StatsDirect\\StatsDirect.exe"};

const char* const STRUCTURE_MANUAL = "Report_v23_Funzionalita.pdf";
const char* const USER_MANUAL = "Manuale_Utente_RWD_Lumetrix_Suite_2026V3.pdf";

// Letters, digits, "-", ".", "_", "~" and "/" are kept. Every other byte becomes "%" and two
// uppercase hex digits, so "a b+c" turns into "a%20b%2Bc". Each byte of a multi-byte UTF-8
// character is encoded on its own.
std::string percent_encode_query(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (unreserved) {
            out.push_back(static_cast<char>(c));
        } else {
            // Room for "%", two hex digits and the terminating zero.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

std::string evidence_search_url(const std::string& drug) {
    // The whole query is encoded together with the name, so its quotes and spaces are escaped as
    // well.
    const std::string query = drug + " and TTD or \"time to discontinuation\" or persistence or \"drug survival\"";
    return "https://www.google.com/search?q=" + percent_encode_query(query);
}

}  // namespace corvane
