/*
 * Computes Kaplan–Meier curves, their values at chosen times, the log-rank test and the
 * chi-squared tail it needs. km_curve sorts subjects by time and makes one row per distinct time,
 * with product-limit survival, Greenwood standard error and limits on the chosen scale. It then
 * derives the median and its limits and, through km_at_times, the rows at the chosen times.
 * km_logrank pools all groups, sums observed and expected events and their covariance over event
 * times, solves for the statistic and passes it to chisq_upper_tail.
 */
#include "analyses/km_model.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace corvane {

namespace {

constexpr double kZ975 = 1.959963984540054;  // the normal quantile of a 95 % two-sided interval
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Only NaN becomes none; it marks values the formulas cannot give, such as se·S when S is 0 and
// the Greenwood sum is infinite.
std::optional<double> finite_or_none(double v) {
    if (std::isnan(v)) return std::nullopt;
    return v;
}

struct Limits {
    double lower, upper;
};

// The interval of S = p from the standard error of log S, on the chosen scale; NaN where R
// gives NA (log: S = 0; log-log: S = 0 or 1).
Limits conf_limits(double p, double se, KmConfType type) {
    switch (type) {
        case KmConfType::Plain: {
            // Plain: S ± z·se·S, clipped to [0, 1]. For S = 0.8 and se = 0.1 this gives 0.643 to
            // 0.957.
            const double se2 = se * p * kZ975;
            const double lo = p - se2, hi = p + se2;
            return {std::isnan(lo) ? kNaN : std::max(lo, 0.0), std::isnan(hi) ? kNaN : std::min(hi, 1.0)};
        }
        case KmConfType::Log: {
            // Log: exp(log S ± z·se), with only the upper limit clipped at 1; log 0 is undefined,
            // hence NaN at S = 0.
            if (p == 0) return {kNaN, kNaN};
            const double se2 = kZ975 * se;
            const double hi = std::exp(std::log(p) + se2);
            return {std::exp(std::log(p) - se2), std::isnan(hi) ? kNaN : std::min(hi, 1.0)};
        }
        case KmConfType::LogLog: {
            if (p == 0 || p == 1) return {kNaN, kNaN};
            // Log-log: se2 is negative because log S < 0, so ll − se2 is the larger exponent and
            // the first value is the lower limit.
            const double se2 = kZ975 * se / std::log(p);
            const double ll = std::log(-std::log(p));
            return {std::exp(-std::exp(ll - se2)), std::exp(-std::exp(ll + se2))};
        }
    }
    // Reached only for a value outside the three enumerators.
    return {kNaN, kNaN};
}

// The first time at which y falls below one half; on a flat part at one half (within
// sqrt(machine epsilon)) the middle between its start and the next drop. None if never.
template <class Value>
std::optional<double> first_below_half(const std::vector<KmRow>& rows, Value value) {
    // Rows with y below 0.5 plus the tolerance are kept in time order; rows whose value is none
    // (an uncomputed limit) are skipped.
    const double tolerance = std::sqrt(DBL_EPSILON);
    std::vector<std::pair<double, double>> kept;  // (time, y)
    for (const auto& r : rows) {
        const std::optional<double> y = value(r);
        if (y && *y < 0.5 + tolerance) kept.emplace_back(r.time, *y);
    }
    if (kept.empty()) return std::nullopt;
    // Take the first kept row. If it sits at 0.5, use the midpoint to the first later row with
    // smaller y: y = 0.5 at month 4 and 0.3 at month 9 give 6.5. If y never drops further, x1
    // itself is used.
    const auto [x1, y1] = kept.front();
    if (std::abs(y1 - 0.5) < tolerance)
        for (const auto& [x, y] : kept)
            if (y < y1) return (x1 + x) / 2;
    return x1;
}

}  // namespace

const char* conf_type_name(KmConfType type) {
    switch (type) {
        case KmConfType::LogLog: return "log-log";
        case KmConfType::Log: return "log";
        case KmConfType::Plain: return "plain";
    }
    return "log-log";
}

// Only the exact lower-case names of conf_type_name match; any other text gives none.
std::optional<KmConfType> parse_conf_type(std::string_view text) {
    for (KmConfType t : {KmConfType::LogLog, KmConfType::Log, KmConfType::Plain})
        if (text == conf_type_name(t)) return t;
    return std::nullopt;
}

KmCurve km_curve(std::vector<KmSubject> subjects, KmConfType type, std::vector<double> times, std::string name) {
    KmCurve c;
    c.name = std::move(name);
    c.conf_type = type;
    c.n = static_cast<long>(subjects.size());
    // Ties keep input order, which does not matter because tied subjects are pooled into one row.
    std::stable_sort(subjects.begin(), subjects.end(), [](const KmSubject& a, const KmSubject& b) { return a.time < b.time; });
    long at_risk = c.n;
    double surv = 1, greenwood = 0;
    // Each pass consumes every subject with one time. With n = 3 and times 2 (event), 2 (censored)
    // and 5 (event): at 2, n_risk = 3 and S = 2/3; at 5, n_risk = 1 and S = 0.
    for (std::size_t i = 0; i < subjects.size();) {
        KmRow r;
        r.time = subjects[i].time;
        r.n_risk = at_risk;
        for (; i < subjects.size() && subjects[i].time == r.time; ++i) (subjects[i].event ? r.n_event : r.n_censor) += 1;
        // A time with only censorings keeps S and the Greenwood sum but still gets its row.
        if (r.n_event > 0) {
            const auto n = static_cast<double>(r.n_risk), d = static_cast<double>(r.n_event);
            surv *= (n - d) / n;
            greenwood += d / (n * (n - d));  // infinite once nobody is left
        }
        const double se = std::sqrt(greenwood);  // of log S
        r.surv = surv;
        r.std_err = finite_or_none(se * surv);
        const Limits l = conf_limits(surv, se, type);
        r.lower = finite_or_none(l.lower);
        r.upper = finite_or_none(l.upper);
        c.events += r.n_event;
        // Events and censorings leave the risk set only after their row, so they count as at risk
        // at their own time.
        at_risk -= r.n_event + r.n_censor;
        c.steps.push_back(r);
    }
    // The median limits are the times the lower and upper limit curves first fall below one half.
    c.median.time = first_below_half(c.steps, [](const KmRow& r) { return std::optional<double>(r.surv); });
    c.median.lower = first_below_half(c.steps, [](const KmRow& r) { return r.lower; });
    c.median.upper = first_below_half(c.steps, [](const KmRow& r) { return r.upper; });
    c.at_times = km_at_times(c, std::move(times));
    return c;
}

std::vector<KmRow> km_at_times(const KmCurve& curve, std::vector<double> times) {
    std::vector<KmRow> out;
    if (curve.steps.empty()) return out;
    // The curve from its start: a row at time 0 (or at the first time when that is earlier)
    // with S = 1 and its limits 1 is put in front unless the curve already starts there.
    std::vector<KmRow> rows;
    // start is 0, or the first step's time when that is negative.
    const double start = std::min(0.0, curve.steps.front().time);
    if (curve.steps.front().time != start) {
        KmRow first;
        first.time = start;
        // The prepended row takes the first step's n_risk, that is, every subject.
        first.n_risk = curve.steps.front().n_risk;
        first.std_err = 0.0;
        first.lower = first.upper = 1.0;
        rows.push_back(first);
    }
    rows.insert(rows.end(), curve.steps.begin(), curve.steps.end());
    // cum_event[k] is the number of events in the first k rows, so the difference of two entries
    // counts the events in a range of rows.
    std::vector<long> cum_event(rows.size() + 1, 0), cum_censor(rows.size() + 1, 0);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        cum_event[k + 1] = cum_event[k] + rows[k].n_event;
        cum_censor[k + 1] = cum_censor[k] + rows[k].n_censor;
    }
    // Non-finite times are dropped and the rest sorted, so `out` may be shorter than `times` and
    // is always ascending.
    std::erase_if(times, [](double t) { return !std::isfinite(t); });
    std::sort(times.begin(), times.end());
    std::size_t previous = 0;
    for (double t : times) {
        // rows at or before t, and rows before t
        const auto at_or_before = static_cast<std::size_t>(
            std::upper_bound(rows.begin(), rows.end(), t, [](double v, const KmRow& r) { return v < r.time; }) - rows.begin());
        const auto before = static_cast<std::size_t>(
            std::lower_bound(rows.begin(), rows.end(), t, [](const KmRow& r, double v) { return r.time < v; }) - rows.begin());
        // The last row at or before t gives S and the limits; a t before every row falls back to
        // row 0.
        KmRow r = rows[std::max<std::size_t>(1, at_or_before) - 1];
        r.time = t;
        // Those at risk just before t come from the first row at or after t. For rows at 0, 2, 5
        // with n_risk 3, 3, 1, t = 3 gives 1. Past the last row the count is 0.
        r.n_risk = before < rows.size() ? rows[before].n_risk : 0;
        // Events and censorings after the previous chosen time, up to and including t. previous
        // starts at 0, so the first time counts everything up to it.
        r.n_event = cum_event[at_or_before] - cum_event[previous];
        r.n_censor = cum_censor[at_or_before] - cum_censor[previous];
        previous = at_or_before;
        out.push_back(r);
    }
    return out;
}

std::optional<KmLogrank> km_logrank(const std::vector<std::vector<KmSubject>>& groups) {
    const std::size_t k = groups.size();
    // A comparison needs at least two groups.
    if (k < 2) return std::nullopt;
    struct Tagged {
        double time;
        bool event;
        std::size_t group;
    };
    std::vector<Tagged> all;
    std::vector<double> at_risk(k, 0);
    for (std::size_t g = 0; g < k; ++g) {
        for (const auto& s : groups[g]) all.push_back({s.time, s.event, g});
        at_risk[g] = static_cast<double>(groups[g].size());
    }
    std::stable_sort(all.begin(), all.end(), [](const Tagged& a, const Tagged& b) { return a.time < b.time; });
    std::vector<double> observed(k, 0), expected(k, 0), var(k * k, 0), deaths(k, 0);
    // n is the whole risk set; it shrinks by the subjects leaving after each time.
    double n = static_cast<double>(all.size());
    for (std::size_t i = 0; i < all.size();) {
        const double t = all[i].time;
        std::fill(deaths.begin(), deaths.end(), 0.0);
        double d = 0, leaving = 0;
        std::vector<double> leave(k, 0);
        for (; i < all.size() && all[i].time == t; ++i) {
            if (all[i].event) {
                deaths[all[i].group] += 1;
                d += 1;
            }
            leave[all[i].group] += 1;
            leaving += 1;
        }
        if (d > 0) {
            for (std::size_t g = 0; g < k; ++g) {
                observed[g] += deaths[g];
                // Expected events of group g: its share of the risk set times the d events at this
                // time.
                expected[g] += d * at_risk[g] / n;
            }
            if (n > 1) {
                // Hypergeometric covariance: V_ab += d(n−d)/(n²(n−1))·n_a(n·[a=b] − n_b). It is
                // skipped at n = 1, where it would divide by zero.
                const double kt = d * (n - d) / (n * n * (n - 1));
                for (std::size_t a = 0; a < k; ++a)
                    for (std::size_t b = 0; b < k; ++b)
                        var[a * k + b] += kt * at_risk[a] * ((a == b ? n : 0.0) - at_risk[b]);
            }
        }
        // The risk sets shrink only after the time's terms are added, so tied subjects are at risk
        // at their own time.
        for (std::size_t g = 0; g < k; ++g) at_risk[g] -= leave[g];
        n -= leaving;
    }
    std::vector<std::size_t> used;
    // A group whose expected count stays 0 had no one at risk at any event time; it is left out
    // and lowers df.
    for (std::size_t g = 0; g < k; ++g)
        if (expected[g] > 0) used.push_back(g);
    if (used.empty()) return std::nullopt;  // no event at all: nothing to compare
    KmLogrank out;
    // With a single used group the statistic block below is skipped.
    out.df = static_cast<int>(used.size()) - 1;
    if (used.size() >= 2) {
        // chisq = (O - E)' V⁻¹ (O - E) over the groups with expected events but the first.
        const std::size_t m = used.size() - 1;
        // The first used group is dropped: O − E sums to zero across the groups, which makes the
        // full V singular.
        std::vector<double> a(m * m), b(m);
        for (std::size_t r = 0; r < m; ++r) {
            b[r] = observed[used[r + 1]] - expected[used[r + 1]];
            for (std::size_t c = 0; c < m; ++c) a[r * m + c] = var[used[r + 1] * k + used[c + 1]];
        }
        // rhs keeps O − E before elimination swaps and reduces b, so chisq = x·rhs with x = V⁻¹(O
        // − E).
        const std::vector<double> rhs = b;
        for (std::size_t col = 0; col < m; ++col) {  // Gaussian elimination, partial pivoting
            std::size_t pivot = col;
            for (std::size_t r = col + 1; r < m; ++r)
                if (std::abs(a[r * m + col]) > std::abs(a[pivot * m + col])) pivot = r;
            // A zero pivot, even after choosing the largest in the column, means V is singular and
            // no test is given.
            if (a[pivot * m + col] == 0) return std::nullopt;  // singular: no test
            if (pivot != col) {
                for (std::size_t c = 0; c < m; ++c) std::swap(a[col * m + c], a[pivot * m + c]);
                std::swap(b[col], b[pivot]);
            }
            for (std::size_t r = col + 1; r < m; ++r) {
                const double f = a[r * m + col] / a[col * m + col];
                for (std::size_t c = col; c < m; ++c) a[r * m + c] -= f * a[col * m + c];
                b[r] -= f * b[col];
            }
        }
        std::vector<double> x(m);
        // Back substitution from row m−1 down to 0; `r-- > 0` lets the unsigned index stop at 0.
        for (std::size_t r = m; r-- > 0;) {
            double s = b[r];
            for (std::size_t c = r + 1; c < m; ++c) s -= a[r * m + c] * x[c];
            x[r] = s / a[r * m + r];
        }
        out.chisq = 0;
        for (std::size_t r = 0; r < m; ++r) out.chisq += x[r] * rhs[r];
    }
    out.p = chisq_upper_tail(out.chisq, out.df);
    return out;
}

double chisq_upper_tail(double x, int df) {
    // x ≤ 0 or NaN gives 1; df ≤ 0 with a positive x gives 0.
    if (!(x > 0)) return 1.0;
    if (df <= 0) return 0.0;
    // With one degree of freedom the tail is exactly erfc(√(x/2)).
    if (df == 1) return std::erfc(std::sqrt(x / 2));
    const double a = df / 2.0, y = x / 2;
    // log of e^−y·y^a/Γ(a), with a = df/2 and y = x/2, the factor shared by the series and the
    // continued fraction.
    const double log_front = -y + a * std::log(y) - std::lgamma(a);
    // Below a + 1 the lower-tail series converges fast and its complement is returned. Otherwise
    // the upper-tail continued fraction is used; for example, df = 2 with x = 3 takes the series,
    // since y = 1.5 < 2.
    if (y < a + 1) {  // series of the lower tail
        double ap = a, term = 1 / a, sum = term;
        for (int i = 0; i < 10000; ++i) {
            ap += 1;
            term *= y / ap;
            sum += term;
            if (std::abs(term) < std::abs(sum) * 1e-17) break;
        }
        return 1 - sum * std::exp(log_front);
    }
    // continued fraction of the upper tail (modified Lentz)
    const double tiny = DBL_MIN / DBL_EPSILON;
    double b = y + 1 - a, c = 1 / tiny, d = 1 / b, h = d;
    // The loop stops once a factor differs from 1 by less than 1e-16, or after 9,999 terms.
    for (int i = 1; i < 10000; ++i) {
        const double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        if (std::abs(d) < tiny) d = tiny;
        c = b + an / c;
        if (std::abs(c) < tiny) c = tiny;
        d = 1 / d;
        const double del = d * c;
        h *= del;
        if (std::abs(del - 1) < 1e-16) break;
    }
    return std::exp(log_front) * h;
}

}  // namespace corvane
