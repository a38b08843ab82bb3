#pragma once
// The Kaplan–Meier analysis of one TTD run: time durata_mesi, event xKM, patients without a
// duration left out and counted; one curve for all patients or one per value of a column of
// the universal file, read on the patient's earliest dispensing.
#include <optional>
#include <string>
#include <vector>

#include "analyses/enrollment_model.h"
#include "analyses/km_model.h"
#include "analyses/ttd_model.h"

namespace corvane {

inline constexpr const char* kKmAllPatients = "Tutti";
inline constexpr const char* kKmEmptyGroup = "(vuoto)";

struct KmAnalysis {
    KmConfType conf_type = KmConfType::LogLog;
    std::optional<std::string> by;  // the column of the groups; none: one curve "Tutti"
    std::vector<double> times;      // the chosen times, ascending
    long excluded = 0;              // patients without a duration
    std::vector<KmCurve> groups;    // in ascending text order of their names
    std::optional<KmLogrank> logrank;
};

// The landmark months as chosen times.
std::vector<double> km_landmark_times();
// The columns of the universal file a curve can be split by, in file order: all but `code` and
// `dos` (one group per patient or per day is no comparison).
std::vector<std::string> km_group_columns(const Enrollment& e);
// Throws "Colonna '{by}' non trovata nel file." when the file has no such column.
KmAnalysis km_analysis(const Enrollment& e, const TtdResult& r, const std::optional<std::string>& by,
                       KmConfType type = KmConfType::LogLog, std::vector<double> times = km_landmark_times());

}  // namespace corvane
