#pragma once
// The heart of the drug timeline: treatment periods built from one drug's dispensing dates with
// the gap rule (and, on screen when colouring by dose, the dose-change rule), and the
// elementary intervals that a patient's period starts and ends cut the time into, with the
// side-by-side positions of the periods active in each. The screen and the HTML export are two
// calls of the same code with different rules.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// One dispensing of one drug: its date and its daily dose (none when missing).
struct Dispensing {
    std::int64_t date;  // ms
    std::optional<double> pdd;
};

struct PeriodRule {
    int gap_days = 60;      // a new period opens after more than this many whole days
    int cycle_days = 28;    // length given to a period whose dispensings all fall on one date
    bool split_on_pdd = false;  // a change of dose of 5 % or more (or to/from no dose) also opens one
};

struct TreatmentPeriod {
    std::string drug;  // cleaned drug ID
    std::int64_t start = 0, end = 0;
    bool is_auto = false;  // end extended by the cycle length ("Auto-Estensione")
    std::optional<double> pdd;  // dose of the period's first dispensing that has one
};

// Periods of one drug from its dispensings in ascending date order.
std::vector<TreatmentPeriod> build_periods(const std::string& drug, const std::vector<Dispensing>& dispensings,
                                           const PeriodRule& rule);

// True when going from the period's dose to this dose opens a new period under the dose rule:
// both present, the period's not 0 and a relative change of 5 % or more; or exactly one missing.
bool pdd_changes(const std::optional<double>& period_pdd, const std::optional<double>& pdd);

// An elementary interval of one patient: the periods active over all of it (start <= t1 and
// end >= t2), as indexes into the patient's periods in the order they were built.
struct ElementaryInterval {
    std::int64_t t1 = 0, t2 = 0;
    std::vector<std::size_t> active;
};
std::vector<ElementaryInterval> elementary_intervals(const std::vector<TreatmentPeriod>& periods);

// Where the k-th of n active periods stands around the patient's position, and how wide.
struct Slot {
    double offset;  // added to the patient's position
    double width;
};
// On screen: offsets of 0.4 / n apart, width max(2, 8 / n) points; alone, 8 points.
Slot screen_slot(std::size_t k, std::size_t n);
// In the HTML page: the same offsets, bars 0.9 of the slot wide; alone, 0.3 wide.
Slot export_slot(std::size_t k, std::size_t n);
// A gap line: at the patient's position, 0.5 wide.
inline constexpr double kGapLineWidth = 0.5;

// One line (screen) or bar (page) of an elementary interval: a gap line when no period is
// active, else one per active period, side by side.
struct PlacedLine {
    double x;
    double width;
    std::optional<std::size_t> period;  // index into the patient's periods; none for a gap line
};
std::vector<PlacedLine> place_interval(const ElementaryInterval& interval, double position,
                                       Slot (*slot)(std::size_t k, std::size_t n));

}  // namespace corvane
