#pragma once
// The Kaplan–Meier estimate of right-censored times, with the figures of R's survival package:
// survfit's steps (Greenwood's variance, intervals on the log-log, log or plain scale),
// summary(fit, times =, extend = TRUE) at chosen times, print(fit)'s median with its interval,
// and survdiff's log-rank test between groups.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

enum class KmConfType { LogLog, Log, Plain };
// "log-log", "log", "plain"
const char* conf_type_name(KmConfType type);
std::optional<KmConfType> parse_conf_type(std::string_view text);

inline constexpr double kKmConfLevel = 0.95;

struct KmSubject {
    double time;
    bool event;  // false: censored at `time`
};

// One line of the estimate: a step of the curve, or the figures at a chosen time. surv, std_err
// (the standard error of S itself), lower and upper are fractions; none where R gives NA.
struct KmRow {
    double time = 0;
    long n_risk = 0, n_event = 0, n_censor = 0;
    double surv = 1;
    std::optional<double> std_err, lower, upper;
};

struct KmMedian {
    std::optional<double> time, lower, upper;  // none where not reached
};

struct KmCurve {
    std::string name;
    KmConfType conf_type = KmConfType::LogLog;
    long n = 0, events = 0;
    std::vector<KmRow> steps;     // one per distinct time with an event or a censoring, ascending
    std::vector<KmRow> at_times;  // the chosen times, ascending
    KmMedian median;
};

struct KmLogrank {
    double chisq = 0;
    int df = 0;
    double p = 1;
};

// The estimate of one group; `times` are the chosen times (any order, sorted in the result).
KmCurve km_curve(std::vector<KmSubject> subjects, KmConfType type, std::vector<double> times = {},
                 std::string name = "Tutti");
// The figures of a curve at chosen times, as summary(fit, times, extend = TRUE) gives them: the
// curve's value at each time, at risk the subjects still observed at it, events and censorings
// counted since the previous chosen time.
std::vector<KmRow> km_at_times(const KmCurve& curve, std::vector<double> times);
// The log-rank test of survdiff (rho = 0); none for fewer than two groups.
std::optional<KmLogrank> km_logrank(const std::vector<std::vector<KmSubject>>& groups);

// The upper tail of the chi-square distribution with `df` degrees of freedom at x.
double chisq_upper_tail(double x, int df);

}  // namespace corvane
