#pragma once
// The process-wide state of the suite. Read and written on the user-interface thread only;
// never saved.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "data/table.h"

namespace corvane {

inline constexpr int kDefaultCycleDays = 28;
inline constexpr int kDefaultShortTreatThreshold = 4;

// The universal file, set by the dashboard when a file is chosen.
inline std::optional<std::string> LOADED_FILE_PATH;
// The dashboard's own copy of the universal dataset (normalised and validated).
inline std::shared_ptr<const Table> DF_GLOBAL;
// Leave single-delivery rows out of every read of the universal file.
inline bool FILTER_SINGLE_DELIVERY = false;
// Cycle length in days, always at least 1.
inline int GLOBAL_GCICLO = kDefaultCycleDays;
// Short-treatment threshold (dispensings), always at least 1.
inline int GLOBAL_SHORT_TREAT_THRESHOLD = kDefaultShortTreatThreshold;
// Display labels of drug IDs, keyed by the cleaned drug ID.
inline std::map<std::string, std::string> DRUG_ID_MAPPING;

// Back to the values at start-up.
void reset_global_state();

}  // namespace corvane
