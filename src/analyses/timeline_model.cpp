/*
 * Reads, cleans and assembles the drug timeline. load_timeline_table checks the three required
 * columns. prepare_timeline_rows turns the table into dated rows sorted by date. build_timeline
 * gathers those rows by patient and drug, fixes the drug and dose lists that set the colours,
 * orders the patients, and builds each patient's periods and elementary intervals. The Screen view
 * folds doses into 5 % buckets and splits periods on a dose change; the Export view keeps raw
 * doses. The colour, legend, hover and search helpers only read the finished Timeline.
 */
#include "analyses/timeline_model.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

#include "common/spread_palette.h"
#include "data/dates.h"
#include "data/value_text.h"
#include "dataset/dataset_rules.h"
#include "dataset/read_workbook.h"

namespace corvane {

namespace {
// This order fixes the order of the names that missing_timeline_columns reports.
const char* const kRequired[] = {"code", "drug_id", "dos"};
}  // namespace

std::vector<std::string> missing_timeline_columns(const Table& table) {
    std::vector<std::string> out;
    for (const char* name : kRequired)
        if (!table.find(name)) out.emplace_back(name);
    return out;
}

std::string missing_columns_message(const std::vector<std::string>& missing) {
    std::string text = "Pannello richiede le colonne: [";
    for (std::size_t i = 0; i < missing.size(); ++i) {
        if (i) text += ", ";
        text += "'" + missing[i] + "'";
    }
    return text + "]";
}

Table load_timeline_table(const std::string& path) {
    ReadOptions options;
    options.header_row = 1;
    Table t = read_workbook(path, options);
    normalize_columns(t);
    if (const auto missing = missing_timeline_columns(t); !missing.empty())
        throw MissingColumnsError(missing_columns_message(missing));
    return t;
}

int gap_from_text(const std::string& text) {
    const auto n = parse_integer(text);
    // Text that does not parse, or a value outside the int range, gives the default: "abc" gives
    // 60.
    if (!n || *n < INT32_MIN || *n > INT32_MAX) return kDefaultGapDays;
    return int(*n);
}

std::optional<double> read_pdd(const Cell& c) {
    std::optional<double> v;
    // Cells that are neither numbers nor text give no dose.
    if (c.is_number()) v = c.as_number();
    else if (c.is_text()) v = parse_number(c.as_text());
    // Infinities and NaN, as from text such as "inf", count as missing.
    if (v && !std::isfinite(*v)) v.reset();
    return v;
}

std::string pdd_text(const std::optional<double>& pdd) {
    if (!pdd) return "nan";
    const double v = *pdd;
    // A whole value gets ".0", so 100 reads "100.0". Values of 1e16 or more are left to
    // number_text alone.
    if (v == std::floor(v) && std::abs(v) < 1e16) return number_text(v) + ".0";
    return number_text(v);
}

PreparedRows prepare_timeline_rows(const Table& table) {
    PreparedRows out;
    const auto code_col = table.find("code");
    const auto drug_col = table.find("drug_id");
    const auto dos_col = table.find("dos");
    const auto pdd_col = table.find("pdd");
    out.has_pdd_column = pdd_col.has_value();
    // Without the required columns the rows stay empty, but has_pdd_column is still reported.
    if (!code_col || !drug_col || !dos_col) return out;
    out.rows.reserve(table.row_count());
    for (std::size_t r = 0; r < table.row_count(); ++r) {
        const auto dos = cell_to_datetime(table.at(r, *dos_col), DateOrder::DayFirst);
        // Each row is checked in turn (date, then code, then drug); the first failure drops it.
        if (!dos) continue;
        std::string code = clean_id(table.at(r, *code_col));
        if (code.empty()) continue;
        std::string drug = clean_id(table.at(r, *drug_col));
        if (drug.empty()) continue;
        out.rows.push_back(TimelineRow{std::move(code), std::move(drug), *dos,
                                       pdd_col ? read_pdd(table.at(r, *pdd_col)) : std::nullopt});
    }
    // The sort is stable, so rows with the same date keep their table order.
    std::stable_sort(out.rows.begin(), out.rows.end(),
                     [](const TimelineRow& a, const TimelineRow& b) { return a.dos < b.dos; });
    return out;
}

std::vector<double> pdd_buckets(const std::vector<double>& ascending_values) {
    std::vector<double> buckets;  // in creation order, which is ascending
    for (double v : ascending_values) {
        // A value joins the first existing bucket within 5 % of it. Example: 100, 104, 106 give
        // buckets 100 and 106, since 104 is 4 % from 100 but 106 is 6 %. A zero bucket never takes
        // another value.
        const bool joins = std::any_of(buckets.begin(), buckets.end(),
                                       [v](double b) { return b != 0 && std::abs(v - b) / std::abs(b) < 0.05; });
        if (!joins) buckets.push_back(v);
    }
    return buckets;
}

double bucket_of(const std::vector<double>& buckets, double value) {
    for (double b : buckets)
        if (b != 0 && std::abs(value - b) / std::abs(b) < 0.05) return b;
    return value;
}

std::uint32_t Timeline::drug_colour(const std::string& drug) const {
    // The drug's rank in the sorted list picks its share of the colour spread. A drug missing from
    // the list takes the rank where it would be inserted.
    const auto it = std::lower_bound(drugs.begin(), drugs.end(), drug);
    const auto j = static_cast<long long>(it - drugs.begin());
    return spread_rgb(j, static_cast<long long>(drugs.size()));
}

std::uint32_t Timeline::pdd_colour(const std::optional<double>& pdd) const {
    if (!pdd) return kNoPddColour;
    // Bucket values are themselves entries of pdd_doses, so lower_bound finds the exact rank. The
    // colours repeat after the last one: rank 18 takes kPddColours[0].
    const auto it = std::lower_bound(pdd_doses.begin(), pdd_doses.end(), *pdd);
    const auto j = std::size_t(it - pdd_doses.begin());
    return kPddColours[j % std::size(kPddColours)];
}

std::uint32_t Timeline::colour_of(const TreatmentPeriod& p) const {
    return by_pdd ? pdd_colour(p.pdd) : drug_colour(p.drug);
}

std::string Timeline::drug_text(const TreatmentPeriod& p, const DrugLabels& labels) const {
    std::string text = display_label(p.drug, labels);
    if (by_pdd) text += " (PDD: " + pdd_text(p.pdd) + ")";
    return text;
}

Timeline build_timeline(const PreparedRows& prepared, const TimelineOptions& options,
                        const std::vector<std::string>* order) {
    Timeline t;
    // PDD colouring needs both the switch and a pdd column in the table.
    t.by_pdd = options.colour_by_pdd && prepared.has_pdd_column;
    const bool screen = options.view == TimelineView::Screen;

    std::set<std::string> drugs;
    std::set<double> doses;
    for (const auto& r : prepared.rows) {
        drugs.insert(r.drug);
        // Doses are gathered only when colouring by PDD, so otherwise pdd_doses and pdd_values
        // stay empty.
        if (t.by_pdd && r.pdd) doses.insert(*r.pdd);
    }
    t.drugs.assign(drugs.begin(), drugs.end());
    t.pdd_doses.assign(doses.begin(), doses.end());
    t.pdd_values = screen ? pdd_buckets(t.pdd_doses) : t.pdd_doses;

    // Each patient's dispensings, drug by drug in ascending ID order, dates ascending.
    struct Gathered {
        std::int64_t first;
        std::map<std::string, std::vector<Dispensing>> by_drug;
    };
    std::unordered_map<std::string, Gathered> gathered;
    for (const auto& r : prepared.rows) {
        std::optional<double> pdd;
        // Each dispensing keeps its dose only when colouring by PDD; the Screen view stores the
        // bucket value instead of the raw dose.
        if (t.by_pdd && r.pdd) pdd = screen ? bucket_of(t.pdd_values, *r.pdd) : *r.pdd;
        auto [it, fresh] = gathered.try_emplace(r.code, Gathered{r.dos, {}});
        // The rows come sorted by date, so the first row already holds the earliest date; the min
        // keeps this right either way.
        if (!fresh) it->second.first = std::min(it->second.first, r.dos);
        // The std::map keeps drugs in ascending ID order. Dispensings keep row order, which is
        // date order.
        it->second.by_drug[r.drug].push_back(Dispensing{r.dos, pdd});
    }

    std::vector<std::string> codes;
    if (order) {
        // The given order is used as it is. A code without rows gets an empty PatientTimeline, and
        // patients missing from the order are left out.
        codes = *order;
    } else {
        codes.reserve(gathered.size());
        for (const auto& [code, g] : gathered) codes.push_back(code);
        std::sort(codes.begin(), codes.end(), [&](const std::string& a, const std::string& b) {
            const auto fa = gathered.at(a).first, fb = gathered.at(b).first;
            return fa != fb ? fa < fb : a < b;
        });
    }

    PeriodRule rule;
    rule.gap_days = options.gap_days;
    rule.cycle_days = options.cycle_days;
    // Periods split on a dose change only in the Screen view with PDD colouring.
    rule.split_on_pdd = t.by_pdd && screen;
    t.patients.reserve(codes.size());
    for (const auto& code : codes) {
        PatientTimeline p;
        p.code = code;
        if (const auto it = gathered.find(code); it != gathered.end()) {
            p.first_dos = it->second.first;
            for (const auto& [drug, dispensings] : it->second.by_drug) {
                auto periods = build_periods(drug, dispensings, rule);
                p.periods.insert(p.periods.end(), periods.begin(), periods.end());
            }
            // The intervals are cut from all of the patient's periods together, across drugs.
            p.intervals = elementary_intervals(p.periods);
        }
        t.patients.push_back(std::move(p));
    }
    return t;
}

std::vector<LegendEntry> screen_legend(const Timeline& t, const DrugLabels& labels) {
    // The enrollment entry always comes first.
    std::vector<LegendEntry> out{{kEnrollmentLegend, kEnrollmentColour}};
    if (t.by_pdd) {
        for (double v : t.pdd_values) out.push_back({"PDD: " + pdd_text(v), t.pdd_colour(v)});
        out.push_back({"PDD: N/D", kNoPddColour});
    } else {
        for (const auto& d : t.drugs) out.push_back({display_label(d, labels), t.drug_colour(d)});
    }
    return out;
}

std::string period_hover_text(const std::string& code, const std::string& drug_text, const TreatmentPeriod& p) {
    std::string text = "Paziente: " + code + "\nFarmaco: " + drug_text + "\nInizio: " + format_dd_mm_yyyy(p.start, '-') +
                       "\nFine: " + format_dd_mm_yyyy(p.end, '-');
    if (p.is_auto) text += " (Auto-Estensione)";
    return text;
}

std::optional<std::size_t> find_code(const std::vector<std::string>& codes, const std::string& text) {
    // Case and surrounding blanks are ignored, the first match wins, and no match gives nullopt.
    const std::string wanted = to_lower(trim_view(text));
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (to_lower(trim_view(codes[i])) == wanted) return i;
    return std::nullopt;
}

}  // namespace corvane
