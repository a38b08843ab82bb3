#pragma once
// Time to treatment discontinuation from the enrollment table: per patient the duration, the
// follow-up and the discontinuation flag, and the shares of closed and open treatments at the
// landmark months.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analyses/enrollment_model.h"

namespace corvane {

struct TtdInputs {
    long gap_days = 0;           // gapTTD, 0 or more
    std::int64_t closing = 0;    // closing date (ms)
    double cycle_days = 28;      // mean cycle length, 0 or more
};

struct TtdPatient {
    const Patient* patient;
    std::optional<std::int64_t> dmaxTc;
    std::optional<double> durata_mesi, fup;
    int xKM = 1;
};

struct Landmark {
    int Mese;
    long Totale, Chiusi;
    double Pct_Chiusi, Pct_Aperti;
};

struct TtdResult {
    std::int64_t puntoxKM;
    std::vector<TtdPatient> df_calc;  // chart order
    std::vector<Landmark> results_df;
};

inline constexpr int kLandmarkMonths[] = {3, 6, 12, 24, 36, 48, 60, 72};
inline constexpr double kDaysPerMonth = 30.44;

TtdResult compute_ttd(const Enrollment& e, const TtdInputs& in);
// True when the closing day comes before the day of the first dispensing: every follow-up would
// be negative and no patient would reach a landmark.
bool closing_precedes_all_dispensings(const Enrollment& e, std::int64_t closing);
inline constexpr const char* kClosingPrecedesAllText = "La data di chiusura precede tutte le erogazioni";
// The closing date typed as "dd-mm-yyyy" (day first); none when it is no date.
std::optional<std::int64_t> parse_closing_date(const std::string& text);

// The xKaplanM workbook: one sheet "xKaplanM", header bold, bordered and centred, dates as
// YYYY-MM-DD HH:MM:SS, durata_mesi and xKM filled yellow and bold from the header down.
void export_xkaplanm(const TtdResult& r, const std::string& path);

// Texts of the results table: whole numbers and shares with two decimals and "%".
std::vector<std::string> landmark_row_texts(const Landmark& l);

}  // namespace corvane
