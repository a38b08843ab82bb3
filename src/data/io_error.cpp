/*
 * Turns errno values into short Italian reasons and checks that a path can be written by creating
 * it empty, so writers can explain a failed save in the user's language before doing the costly
 * work.
 */
#include "data/io_error.h"

#include <cerrno>
#include <cstdio>
#include <stdexcept>

namespace corvane {

std::string io_error_text(int err) {
    switch (err) {
        case ENOENT: return "la cartella non esiste";
        case ENOTDIR: return "il percorso non indica una cartella";
        case EACCES:
        case EPERM: return "permesso negato";
        case EROFS: return "il disco è di sola lettura";
        case ENOSPC: return "spazio su disco esaurito";
        case EDQUOT: return "quota del disco esaurita";
        case EISDIR: return "il percorso indica una cartella";
        case ENAMETOOLONG: return "il nome del file è troppo lungo";
        case EMFILE:
        case ENFILE: return "troppi file aperti";
        case EIO: return "errore di lettura/scrittura sul disco";
        // Any code not listed above is reported by its number alone.
        default: return "errore di sistema " + std::to_string(err);
    }
}

void probe_writable(const std::string& path, const std::string& target, const std::string& what) {
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // errno is cleared first and copied right after fopen, so the reason shown belongs to this
    // call and not to an earlier one or to a later library call.
    const int err = errno;
    if (!f)
        throw std::runtime_error("Impossibile salvare il file " + what + " \"" + target + "\": " + io_error_text(err) +
                                 ".");
    std::fclose(f);
}

}  // namespace corvane
