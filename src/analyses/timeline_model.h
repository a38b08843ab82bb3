#pragma once
// The drug timeline's computations: the table read and checked, the prepared rows, the PDD
// buckets, the chart order, every patient's periods and elementary intervals, the colours, the
// legend and the hover texts. The window draws what build_timeline returns; the HTML export
// and corvane-cli call the same functions.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "analyses/drug_mapping.h"
#include "analyses/timeline_periods.h"
#include "data/table.h"

namespace corvane {

// A table without code, drug_id or dos: "Pannello richiede le colonne: ['drug_id']".
class MissingColumnsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kNoTimelineRows = "Nessun dato valido da visualizzare (controlla colonne code, drug_id, dos)";
inline constexpr int kDefaultGapDays = 60;

// The required columns that the (normalised) table lacks, in the order code, drug_id, dos.
std::vector<std::string> missing_timeline_columns(const Table& table);
// "Pannello richiede le colonne: ['drug_id', 'dos']".
std::string missing_columns_message(const std::vector<std::string>& missing);
// Reads the first sheet (read_workbook, header row 1, with the single-delivery filter) and
// normalises the column names; throws MissingColumnsError when a required column is missing.
Table load_timeline_table(const std::string& path);

// The gap field: a whole number (blanks around allowed), else 60.
int gap_from_text(const std::string& text);
// A PDD value as a number parser reads it; anything else (text, "n.d.", dates) is missing.
std::optional<double> read_pdd(const Cell& c);
// The decimal form of a dose: 100.0, 2.5; nan when missing.
std::string pdd_text(const std::optional<double>& pdd);

// A prepared row: code and drug cleaned, dos a date, the dose as read.
struct TimelineRow {
    std::string code, drug;
    std::int64_t dos;
    std::optional<double> pdd;
};
struct PreparedRows {
    std::vector<TimelineRow> rows;  // sorted by dos (stable)
    bool has_pdd_column = false;
};
// Rows with an empty code, drug_id or unreadable dos (read day first) are dropped.
PreparedRows prepare_timeline_rows(const Table& table);

// PDD buckets: distinct values ascending, each joins the first bucket (in creation order)
// within 5 % of its non-zero representative, else opens one named after itself.
std::vector<double> pdd_buckets(const std::vector<double>& ascending_values);
// The bucket representative of a value.
double bucket_of(const std::vector<double>& buckets, double value);

// Colours of doses: the distinct doses of the prepared rows, ascending, take these in turn (the
// seven strong ones first, then their light and further shades without the grays), again after
// the last; no dose is gray. The window and the page both colour a dose by its rank among all
// distinct doses, so one dose has one colour in both, whatever buckets the window makes.
inline constexpr std::uint32_t kPddColours[] = {0x1f77b4, 0x2ca02c, 0xd62728, 0x9467bd, 0xff7f0e, 0x17becf,
                                                0xe377c2, 0xaec7e8, 0x98df8a, 0xff9896, 0xc5b0d5, 0xffbb78,
                                                0x9edae5, 0xf7b6d2, 0x8c564b, 0xbcbd22, 0xc49c94, 0xdbdb8d};
inline constexpr std::uint32_t kNoPddColour = 0x808080;

enum class TimelineView {
    Screen,  // gap and dose-change rules, bucketed doses
    Export,  // gap rule only, raw doses
};

struct TimelineOptions {
    int gap_days = kDefaultGapDays;
    int cycle_days = 28;
    bool colour_by_pdd = false;  // the switch; takes effect only with a pdd column
    TimelineView view = TimelineView::Screen;
    bool operator==(const TimelineOptions&) const = default;
};

struct PatientTimeline {
    std::string code;
    std::optional<std::int64_t> first_dos;  // none for a code of the order without rows
    std::vector<TreatmentPeriod> periods;   // drug by drug (ascending ID), each in date order
    std::vector<ElementaryInterval> intervals;
};

struct Timeline {
    bool by_pdd = false;                    // colouring by PDD
    std::vector<PatientTimeline> patients;  // chart order
    std::vector<std::string> drugs;         // distinct drugs sorted as text: the drug-colour order
    std::vector<double> pdd_values;         // bucket values (screen) or distinct doses (export), ascending
    std::vector<double> pdd_doses;          // every distinct dose, ascending: the colour order

    std::uint32_t colour_of(const TreatmentPeriod& p) const;
    std::uint32_t drug_colour(const std::string& drug) const;
    std::uint32_t pdd_colour(const std::optional<double>& pdd) const;
    // The display label, with " (PDD: {pdd})" when colouring by PDD.
    std::string drug_text(const TreatmentPeriod& p, const DrugLabels& labels) const;
};

// Builds the timeline. `order` gives the patients (the last drawing's chart order); without it
// patients stand by their first dispensing (ties by code).
Timeline build_timeline(const PreparedRows& prepared, const TimelineOptions& options,
                        const std::vector<std::string>* order = nullptr);

// The screen legend's entries in order: "Curva di Arruolamento", then "PDD: {value}" per bucket
// and "PDD: N/D", or one display label per drug.
struct LegendEntry {
    std::string text;
    std::uint32_t rgb;
};
inline constexpr const char* kEnrollmentLegend = "Curva di Arruolamento";
inline constexpr std::uint32_t kEnrollmentColour = 0xff0000;
std::vector<LegendEntry> screen_legend(const Timeline& t, const DrugLabels& labels);

// "Paziente: {code}\nFarmaco: {drug}\nInizio: {dd-mm-yyyy}\nFine: {dd-mm-yyyy}", then
// " (Auto-Estensione)" for an auto-extended period.
std::string period_hover_text(const std::string& code, const std::string& drug_text, const TreatmentPeriod& p);

// Chart position of the first code that equals the text, both trimmed and lower-cased.
std::optional<std::size_t> find_code(const std::vector<std::string>& codes, const std::string& text);

}  // namespace corvane
