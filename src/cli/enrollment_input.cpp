#include "cli/enrollment_input.h"

#include <stdexcept>

#include "dataset/global_state.h"

namespace corvane::cli {

Enrollment read_enrollment_input(const std::string& file, bool exclude_single_delivery) {
    LOADED_FILE_PATH = file;
    FILTER_SINGLE_DELIVERY = exclude_single_delivery;
    try {
        return load_enrollment(file);
    } catch (const std::exception& ex) {
        throw std::runtime_error(std::string("Errore lettura file: ") + ex.what());
    }
}

}  // namespace corvane::cli
