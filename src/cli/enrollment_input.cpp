/*
 * Stores the file path and the single-delivery choice in shared globals, then loads the
 * enrollment, turning any std::exception from the load into one runtime_error whose text starts
 * with the read-error prefix.
 */
#include "cli/enrollment_input.h"

#include <stdexcept>

#include "dataset/global_state.h"

namespace corvane::cli {

Enrollment read_enrollment_input(const std::string& file, bool exclude_single_delivery, bool curve_columns_only) {
    LOADED_FILE_PATH = file;
    FILTER_SINGLE_DELIVERY = exclude_single_delivery;
    try {
        return load_enrollment(file, curve_columns_only);
    } catch (const std::exception& ex) {
        throw std::runtime_error(std::string("Errore lettura file: ") + ex.what());
    }
}

}  // namespace corvane::cli
