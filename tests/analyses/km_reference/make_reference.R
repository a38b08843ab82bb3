# Reference figures of the Kaplan-Meier model, computed by R's survival package.
# Regenerate (Debian: r-base-core, r-cran-survival) from this folder with
#   Rscript make_reference.R
# It writes the inputs (inputs.csv, times.csv) and what R makes of them (steps.csv,
# at_times.csv, medians.csv, logrank.csv). Numbers are written with 17 significant digits,
# R's NA and NaN as NA.
suppressPackageStartupMessages(library(survival))

landmarks <- c(3, 6, 12, 24, 36, 48, 60, 72)
month <- function(days) floor(days) / 30.44   # durata_mesi: whole days over 30.44

fixtures <- list()
add <- function(name, time, event, group = "Tutti", times = landmarks) {
  fixtures[[name]] <<- list(data = data.frame(time = time, event = event, group = group,
                                              stringsAsFactors = FALSE),
                            times = times)
}

add("small_no_ties", c(1, 2, 3, 4, 5, 6, 7, 8, 9, 10), c(1, 0, 1, 1, 0, 1, 0, 1, 1, 0),
    times = c(0, 2.5, 5, 9.99, 10, 20))
add("ties_event_and_censor", c(2, 2, 2, 3, 3, 5, 5, 5, 5, 8, 8, 9),
    c(1, 1, 0, 1, 0, 1, 1, 0, 0, 1, 0, 1), times = c(1, 2, 3, 5, 8, 9, 12))
add("events_at_time_zero", c(0, 0, 0, 1, 2, 2, 4, 6, 7, 7), c(1, 1, 0, 1, 0, 1, 1, 0, 1, 0),
    times = c(0, 1, 3, 6, 72))
add("censored_at_time_zero", c(0, 0, 1, 3, 3, 4, 8), c(0, 0, 1, 1, 0, 1, 1), times = c(0, 3, 6))
add("all_censored", month(c(30, 61, 92, 200, 365, 700)), rep(0, 6))
add("all_events", month(c(30, 61, 61, 92, 200, 365, 700)), rep(1, 7))
add("one_patient_event", month(100), 1)
add("one_patient_censored", month(100), 0)
add("median_on_flat_half", c(1, 2, 3, 4), c(1, 1, 1, 1), times = c(1, 2, 2.5, 3, 4, 5))
add("median_not_reached", month(c(20, 40, 90, 120, 400, 500, 700, 800, 900, 1000)),
    c(1, 0, 1, 0, 0, 0, 0, 0, 0, 0))
add("median_upper_not_reached", month(c(30, 60, 90, 120, 150, 180, 365, 500, 600, 700, 800, 900)),
    c(1, 1, 1, 1, 1, 1, 0, 1, 0, 0, 0, 0))
add("last_time_event_and_censor", c(1, 2, 3, 3, 3), c(0, 1, 1, 0, 1), times = c(0.5, 3, 4))
add("many_tied_events", c(rep(6, 15), rep(12, 10), rep(18, 3), 24, 30), c(rep(1, 12), rep(0, 3), rep(1, 10), 0, 0, 1, 1, 0))
add("times_beyond_follow_up", month(c(15, 45, 45, 80, 120)), c(1, 0, 1, 1, 0),
    times = c(1, 2, 3, 4, 100))

set.seed(25)
mk <- function(n, rate, cens_rate, max_days) {
  ev_days <- rexp(n, rate)
  ce_days <- pmin(rexp(n, cens_rate), max_days)
  d <- pmin(ev_days, ce_days)
  list(time = month(d), event = as.numeric(ev_days <= ce_days))
}
a <- mk(40, 1 / 300, 1 / 600, 1500); b <- mk(40, 1 / 500, 1 / 600, 1500)
add("two_groups_equal_sizes", c(a$time, b$time), c(a$event, b$event), c(rep("F", 40), rep("M", 40)))
a <- mk(200, 1 / 400, 1 / 700, 2200); b <- mk(5, 1 / 150, 1 / 700, 2200)
add("groups_very_different_sizes", c(a$time, b$time), c(a$event, b$event),
    c(rep("Ospedale A", 200), rep("Ospedale B", 5)))
a <- mk(30, 1 / 250, 1 / 500, 1200); b <- mk(25, 1 / 350, 1 / 500, 1200); e <- mk(8, 1 / 300, 1 / 500, 1200)
add("three_groups_with_empty", c(a$time, b$time, e$time), c(a$event, b$event, e$event),
    c(rep("DRUG1", 30), rep("DRUG2", 25), rep("(vuoto)", 8)))
add("group_without_expected_events", c(5, 6, 7, 8, 9, 10, 1, 2), c(1, 1, 0, 1, 1, 0, 0, 0),
    c(rep("A", 6), "B", "B"), times = c(3, 6))
add("groups_with_same_curve", c(1, 2, 3, 4, 1, 2, 3, 4), c(1, 0, 1, 1, 1, 0, 1, 1),
    c(rep("X", 4), rep("Y", 4)), times = c(2, 4))
a <- mk(1500, 1 / 420, 1 / 900, 2600); b <- mk(1100, 1 / 520, 1 / 900, 2600); e <- mk(400, 1 / 380, 1 / 900, 2600)
add("real_sized_cohort", c(a$time, b$time, e$time), c(a$event, b$event, e$event),
    c(rep("F", 1500), rep("M", 1100), rep("(vuoto)", 400)))
a <- mk(2500, 1 / 450, 1 / 800, 2600)
add("real_sized_cohort_single", a$time, a$event)

num <- function(x) ifelse(is.na(x), "NA", sprintf("%.17g", x))
conf_types <- c("log-log", "log", "plain")
inputs <- steps <- at <- medians <- logrank <- tim <- character(0)
for (name in names(fixtures)) {
  fx <- fixtures[[name]]
  d <- fx$data
  inputs <- c(inputs, sprintf("%s,%s,%d,%s", name, num(d$time), as.integer(d$event), d$group))
  tim <- c(tim, sprintf("%s,%s", name, paste(num(fx$times), collapse = ";")))
  groups <- sort(unique(d$group), method = "radix")
  for (ct in conf_types) {
    for (g in groups) {
      s <- d[d$group == g, ]
      fit <- survfit(Surv(time, event) ~ 1, data = s, conf.type = ct)
      steps <- c(steps, sprintf("%s,%s,%s,%s,%d,%d,%d,%s,%s,%s,%s", name, ct, g, num(fit$time),
                                as.integer(fit$n.risk), as.integer(fit$n.event), as.integer(fit$n.censor),
                                num(fit$surv), num(fit$std.err * fit$surv), num(fit$lower), num(fit$upper)))
      sm <- summary(fit, times = fx$times, extend = TRUE)
      at <- c(at, sprintf("%s,%s,%s,%s,%d,%d,%d,%s,%s,%s,%s", name, ct, g, num(sm$time),
                          as.integer(sm$n.risk), as.integer(sm$n.event), as.integer(sm$n.censor),
                          num(sm$surv), num(sm$std.err), num(sm$lower), num(sm$upper)))
      m <- survival:::survmean(fit, rmean = "none")$matrix
      medians <- c(medians, sprintf("%s,%s,%s,%d,%d,%s,%s,%s", name, ct, g, nrow(s), as.integer(sum(s$event)),
                                    num(m[["median"]]), num(m[["0.95LCL"]]), num(m[["0.95UCL"]])))
    }
  }
  if (length(groups) > 1) {
    sd <- survdiff(Surv(time, event) ~ group, data = d)
    df <- sum(sd$exp > 0) - 1
    logrank <- c(logrank, sprintf("%s,%s,%d,%s", name, num(sd$chisq), as.integer(df), num(sd$pvalue)))
  }
}
write_lines <- function(file, header, lines) writeLines(c(header, lines), file)
write_lines("inputs.csv", "fixture,time,event,group", inputs)
write_lines("times.csv", "fixture,times", tim)
cols <- "time,n_risk,n_event,n_censor,surv,std_err,lower,upper"
write_lines("steps.csv", paste0("fixture,conf_type,group,", cols), steps)
write_lines("at_times.csv", paste0("fixture,conf_type,group,", cols), at)
write_lines("medians.csv", "fixture,conf_type,group,n,events,median,lower,upper", medians)
write_lines("logrank.csv", "fixture,chisq,df,p", logrank)
