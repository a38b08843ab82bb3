/*
 * Restores every global declared in the header to its start-up value; the loaded path, dataset and
 * drug labels are emptied.
 */
#include "dataset/global_state.h"

namespace corvane {

void reset_global_state() {
    LOADED_FILE_PATH.reset();
    DF_GLOBAL.reset();
    FILTER_SINGLE_DELIVERY = false;
    GLOBAL_GCICLO = kDefaultCycleDays;
    GLOBAL_SHORT_TREAT_THRESHOLD = kDefaultShortTreatThreshold;
    DRUG_ID_MAPPING.clear();
}

}  // namespace corvane
