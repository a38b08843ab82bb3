#pragma once
// The enrollment of a universal file as the curve and TTD subcommands read it: the file taken as
// the loaded one, the single-delivery filter set, a failure worded as the windows word it.
#include <string>

#include "analyses/enrollment_model.h"

namespace corvane::cli {

// curve_columns_only: the other columns are not read (the curve's page needs no more).
Enrollment read_enrollment_input(const std::string& file, bool exclude_single_delivery, bool curve_columns_only = false);

}  // namespace corvane::cli
