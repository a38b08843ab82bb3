/*
 * Builds one drug's treatment periods from its dated dispensings, then cuts a patient's periods
 * into elementary intervals and places side-by-side lines in each. build_periods walks the
 * dispensings in order and keeps one open period, closing it whenever the gap rule or the dose
 * rule splits. elementary_intervals takes the sorted, distinct starts and ends as cut points and
 * records which periods cover each piece. place_interval turns one interval into lines through a
 * slot function: screen_slot or export_slot, which share the same centred offsets.
 */
#include "analyses/timeline_periods.h"

#include <algorithm>
#include <cmath>

#include "analyses/enrollment_model.h"
#include "data/dates.h"

namespace corvane {

bool pdd_changes(const std::optional<double>& period_pdd, const std::optional<double>& pdd) {
    // Only one side has a dose, so the rule counts this as a change. For example, a period with no
    // dose meeting a dispensing of 5 splits.
    if (period_pdd.has_value() != pdd.has_value()) return true;
    // Both doses missing never split, and neither does a period dose of 0, whatever the new dose
    // is. Example: a period dose of 10 splits at 11 (10 %) but not at 10.4 (4 %).
    if (!period_pdd || *period_pdd == 0) return false;
    // Relative to the size of the period's dose, so that a negative dose (bad data) cannot make
    // every change look small.
    return std::abs(*pdd - *period_pdd) / std::abs(*period_pdd) >= 0.05;
}

std::vector<TreatmentPeriod> build_periods(const std::string& drug, const std::vector<Dispensing>& dispensings,
                                           const PeriodRule& rule) {
    std::vector<TreatmentPeriod> out;
    if (dispensings.empty()) return out;
    // The open period starts and ends at the first date and takes that dispensing's dose.
    TreatmentPeriod open{drug, dispensings.front().date, dispensings.front().date, false, dispensings.front().pdd};
    // Holds the date of the latest dispensing in the open period. Gaps are measured from it, not
    // from the period start.
    std::int64_t last = open.start;
    auto close = [&] {
        open.end = last;
        // Every dispensing of the period fell on one date. The end moves forward by cycle_days and
        // the period is marked automatic.
        if (open.start == open.end) {
            open.end = add_days(open.start, rule.cycle_days);
            open.is_auto = true;
        }
        out.push_back(open);
    };
    for (std::size_t i = 1; i < dispensings.size(); ++i) {
        const Dispensing& d = dispensings[i];
        // With the default gap of 60, a dispensing more than 60 whole days after the previous one,
        // as whole_days counts them, opens a new period.
        const bool split = whole_days(last, d.date) > rule.gap_days || (rule.split_on_pdd && pdd_changes(open.pdd, d.pdd));
        if (split) {
            close();
            open = TreatmentPeriod{drug, d.date, d.date, false, d.pdd};
        } else if (!open.pdd) {
            // Without the dose rule a period whose first dispensing has no dose takes the first
            // dose given in it, as the screen shows it, rather than none.
            open.pdd = d.pdd;
        }
        // Updated on both branches, so the next gap is counted from this dispensing.
        last = d.date;
    }
    // The input is not empty, so at least one period is always emitted.
    close();
    return out;
}

std::vector<ElementaryInterval> elementary_intervals(const std::vector<TreatmentPeriod>& periods) {
    std::vector<std::int64_t> cuts;
    cuts.reserve(2 * periods.size());
    for (const auto& p : periods) {
        cuts.push_back(p.start);
        cuts.push_back(p.end);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::vector<ElementaryInterval> out;
    // No cut points, or one instant only, yields no intervals.
    if (cuts.size() < 2) return out;
    out.reserve(cuts.size() - 1);
    for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
        ElementaryInterval iv{cuts[c], cuts[c + 1], {}};
        for (std::size_t p = 0; p < periods.size(); ++p)
            if (periods[p].start <= iv.t1 && periods[p].end >= iv.t2) iv.active.push_back(p);
        out.push_back(std::move(iv));
    }
    return out;
}

namespace {
double centred_offset(std::size_t k, std::size_t n) {
    // Spaced 0.4/n apart and centred on 0. Example, n=4: -0.15, -0.05, 0.05, 0.15.
    return (double(k) - (double(n) - 1) / 2) * (0.4 / double(n));
}
}  // namespace

Slot screen_slot(std::size_t k, std::size_t n) {
    if (n <= 1) return {0.0, 8.0};
    // Example: n=3 gives a width of about 2.67, while n=5 is held at the 2-point floor.
    return {centred_offset(k, n), std::max(2.0, 8.0 / double(n))};
}

Slot export_slot(std::size_t k, std::size_t n) {
    if (n <= 1) return {0.0, 0.3};
    // Example: n=4 gives bars 0.09 wide in 0.1-wide slots.
    return {centred_offset(k, n), 0.4 / double(n) * 0.9};
}

std::vector<PlacedLine> place_interval(const ElementaryInterval& interval, double position,
                                       Slot (*slot)(std::size_t k, std::size_t n)) {
    const std::size_t n = interval.active.size();
    // With no active period, one gap line with no period index stands at the patient's position.
    if (n == 0) return {PlacedLine{position, kGapLineWidth, std::nullopt}};
    std::vector<PlacedLine> out;
    out.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        const Slot s = slot(k, n);
        out.push_back(PlacedLine{position + s.offset, s.width, interval.active[k]});
    }
    return out;
}

}  // namespace corvane
