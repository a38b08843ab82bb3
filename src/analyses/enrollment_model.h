#pragma once
// The enrollment curve's computations: the per-patient table (first and last dispensing, in
// enrollment order), each patient's dispensing segments, the interruptions beyond a threshold,
// the projection label and the search by code.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/table.h"

namespace corvane {

struct Segment {
    std::int64_t start;  // ms
    std::int64_t end;
    std::int64_t days;   // whole days, end minus start
    std::size_t color;   // index in the spread palette: segment j of n
};

struct Patient {
    Cell code;
    std::string code_text;  // as shown on the axis
    std::optional<std::int64_t> dmin, dmax, diff_days;
    std::vector<std::int64_t> dates;  // readable dispensing dates, ascending, repeats kept
    std::vector<Segment> segments;
};

struct Enrollment {
    Table rows;                      // the dispensing rows, `dos` converted (day first)
    std::vector<Patient> patients;   // agg_df, in chart order
    std::int64_t min_dos = 0, max_dos = 0;
};

// Builds the table from rows already normalised. Throws with the message the load box quotes:
// "'code'" or "'dos'" for a missing column, or a sentence for no rows or no readable date.
Enrollment build_enrollment(Table rows);
// Reads a workbook the way the tool does: read_workbook (first sheet, header row 1, the
// single-delivery filter), normalize_columns, then build_enrollment. With curve_columns_only,
// only the columns the curve itself reads are kept (code, dos, single delivery): `rows` then
// lacks the others.
Enrollment load_enrollment(const std::string& path, bool curve_columns_only = false);

// Whole days of a date difference, any fraction of a day dropped.
std::int64_t whole_days(std::int64_t from_ms, std::int64_t to_ms);

struct InterruptionMark {
    std::size_t patient;
    std::int64_t end;     // the segment's end date
    std::int64_t beyond;  // days beyond the threshold
};
// The segments longer than `threshold` days.
std::vector<InterruptionMark> interruptions(const Enrollment& e, int threshold);

// "Max DOS + Soglia:\n{dd/mm/yyyy}": the latest dispensing of the table plus X days.
std::string projection_label(const Enrollment& e, int threshold);
// Chart position of the first patient whose code, trimmed and lower-cased, equals the text
// (also trimmed and lower-cased); none when no patient matches.
std::optional<std::size_t> find_patient(const Enrollment& e, const std::string& text);

}  // namespace corvane
