# The R peer: what `corvane-cli dataset FILE` does, with readxl and data.table, as many
# pharmacoepidemiologists would write it. Prints a few figures so that the two can be compared.
suppressPackageStartupMessages({
  library(readxl)
  library(data.table)
})
args <- commandArgs(trailingOnly = TRUE)
dt <- as.data.table(read_excel(args[1], sheet = 1, col_names = TRUE, guess_max = 1000))
normalize <- function(x) {
  s <- gsub("[^[:alnum:]_]", "_", tolower(x))
  s <- gsub("_+", "_", s)
  gsub("^_|_$", "", s)
}
setnames(dt, normalize(names(dt)))
if ("sex" %in% names(dt)) {
  dt[, sex := toupper(trimws(as.character(sex)))]
  dt[sex %in% c("NAN", "NONE", "N/A", "NULL", "", "UNDEFINED"), sex := NA]
}
if (all(c("code", "sex") %in% names(dt))) {
  n_sex <- dt[!is.na(code), uniqueN(sex, na.rm = TRUE), by = code][V1 > 1, .N]
}
if (all(c("code", "dos", "drug_id") %in% names(dt))) {
  dups <- sum(duplicated(dt[, .(code, dos, drug_id)]))
}
codes <- if ("code" %in% names(dt)) uniqueN(dt$code, na.rm = TRUE) else 0
# Dates stored as dates; where a column mixes them with texts, readxl gives texts: serial numbers
# and day-first dates.
to_date <- function(x) {
  if (inherits(x, "POSIXct") || inherits(x, "Date")) return(as.Date(x))
  x <- as.character(x)
  serial <- suppressWarnings(as.numeric(x))
  out <- as.Date(serial, origin = "1899-12-30")
  text <- is.na(serial) & !is.na(x)
  out[text] <- as.Date(x[text], format = "%d/%m/%Y")
  out
}
dates <- if ("dos" %in% names(dt)) range(to_date(dt$dos), na.rm = TRUE) else NA
cat(sprintf("rows %d codes %d dates %s to %s\n", nrow(dt), codes, dates[1], dates[2]))
