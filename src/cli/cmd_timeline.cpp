// corvane-cli timeline FILE: the drug timeline headless: the drawn patients in chart order, their
// periods and elementary intervals with the positions and widths of the drawn lines, the label
// coverage check and the legend; --html writes the interactive page, --figure prints its figure.
#include <iostream>
#include <stdexcept>

#include "analyses/timeline_figure.h"
#include "analyses/timeline_model.h"
#include "cli/command.h"
#include "cli/json.h"
#include "common/html_page.h"
#include "data/dates.h"
#include "data/value_text.h"
#include "dataset/dataset_rules.h"
#include "dataset/global_state.h"

namespace corvane::cli {

namespace {

constexpr const char* kUsage =
    "timeline FILE [--gap TEXT] [--by-pdd] [--cycle-days N] [--mapping FILE] [--label ID=TEXT]... "
    "[--exclude-single-delivery] [--html OUT | --figure]";

// Instants are written as ISO text with a 'T' between date and time.
Json date_json(std::int64_t ms) { return Json(format_iso_datetime(ms, 'T')); }

// clean_id works on a table cell, so a throwaway table makes a text cell from the raw id; the
// cleaned string it returns is what keys the label.
std::string cleaned(const std::string& id) {
    Table scratch;
    return clean_id(scratch.make_text(id));
}

void apply_labels(const std::vector<std::string>& entries, DrugLabels& labels) {
    for (const auto& e : entries) {
        const auto eq = e.find('=');
        if (eq == std::string::npos) throw std::runtime_error("--label vuole ID=TESTO: " + e);
        const std::string id = cleaned(e.substr(0, eq));
        if (id.empty()) throw std::runtime_error("--label senza drug_id: " + e);
        // Only the first '=' splits, so "A=b=c" gives id A and label "b=c"; a later entry for the
        // same id overwrites an earlier one.
        labels[id] = e.substr(eq + 1);
    }
}

Json timeline_json(const Timeline& t, const DrugLabels& labels, const std::optional<std::vector<std::string>>& missing) {
    Json patients = Json::array(), periods = Json::array(), intervals = Json::array();
    // base counts the periods of the patients already written, so active indices point into the
    // flat periods array: if patient 0 has 3 periods, period 1 of patient 1 is written as 4.
    std::size_t base = 0;
    for (std::size_t i = 0; i < t.patients.size(); ++i) {
        const PatientTimeline& pt = t.patients[i];
        patients.push(pt.code);
        for (const auto& p : pt.periods) {
            Json o = Json::object();
            o.set("code", pt.code);
            o.set("drug", p.drug);
            o.set("label", display_label(p.drug, labels));
            o.set("start", date_json(p.start));
            o.set("end", date_json(p.end));
            o.set("is_auto", p.is_auto);
            o.set("pdd", p.pdd ? Json(*p.pdd) : Json());
            periods.push(std::move(o));
        }
        for (const auto& iv : pt.intervals) {
            Json active = Json::array(), xs = Json::array(), widths = Json::array();
            // The patient's index in chart order is passed as its row position, with screen_slot
            // placing the lines.
            for (const PlacedLine& line : place_interval(iv, double(i), &screen_slot)) {
                // A line with no period still adds an x and a width but no active index, so active
                // can be shorter than x and width.
                if (line.period) active.push(static_cast<unsigned long>(base + *line.period));
                xs.push(line.x);
                widths.push(line.width);
            }
            Json o = Json::object();
            o.set("code", pt.code);
            o.set("t1", date_json(iv.t1));
            o.set("t2", date_json(iv.t2));
            o.set("active", std::move(active));
            o.set("x", std::move(xs));
            o.set("width", std::move(widths));
            intervals.push(std::move(o));
        }
        base += pt.periods.size();
    }
    // missing_labels stays null when no labels were given, and is an array otherwise.
    Json missing_json;
    if (missing) {
        missing_json = Json::array();
        for (const auto& id : *missing) missing_json.push(id);
    }
    Json legend = Json::array();
    for (const auto& e : screen_legend(t, labels)) legend.push(e.text);
    Json out = Json::object();
    out.set("patients", std::move(patients));
    out.set("periods", std::move(periods));
    out.set("intervals", std::move(intervals));
    out.set("missing_labels", std::move(missing_json));
    out.set("legend", std::move(legend));
    return out;
}

int run_timeline(const Args& raw) {
    ArgReader args(raw);
    const bool exclude = args.flag("--exclude-single-delivery");
    const bool by_pdd = args.flag("--by-pdd");
    const bool figure = args.flag("--figure");
    const auto gap = args.value("--gap");
    const auto cycle = args.value("--cycle-days");
    const auto mapping = args.value("--mapping");
    const auto html_out = args.value("--html");
    const auto label_entries = args.values("--label");
    const auto files = args.positionals();
    if (files.size() != 1) throw std::runtime_error(std::string("uso: corvane-cli ") + kUsage);
    // The two outputs are exclusive, and this is checked before anything is loaded.
    if (figure && html_out) throw std::runtime_error("--html e --figure non si usano insieme");

    TimelineOptions options;
    options.gap_days = gap ? gap_from_text(*gap) : kDefaultGapDays;
    options.cycle_days = kDefaultCycleDays;
    if (cycle) {
        const auto n = parse_integer(*cycle);
        // The 1 to 1,000,000,000 range keeps the value inside int before the conversion below.
        if (!n || *n < 1 || *n > 1'000'000'000) throw std::runtime_error("--cycle-days vuole un numero intero di giorni, 1 o più");
        options.cycle_days = int(*n);
    }
    options.colour_by_pdd = by_pdd;

    DrugLabels labels;
    apply_labels(label_entries, labels);
    // The mapping is loaded into the same label map after the --label entries.
    if (mapping) {
        // A missing-columns error from the mapping is rethrown unchanged; any other error gets the
        // mapping prefix.
        try {
            load_mapping_workbook(*mapping, labels);
        } catch (const MappingColumnsError&) {
            throw;
        } catch (const std::exception& e) {
            throw std::runtime_error(std::string("Impossibile caricare il mapping:\n") + e.what());
        }
    }

    // The file path and the single-delivery switch are stored in shared globals before the table
    // is loaded, rather than passed as arguments.
    LOADED_FILE_PATH = files[0];
    FILTER_SINGLE_DELIVERY = exclude;
    Table table;
    try {
        table = load_timeline_table(files[0]);
    } catch (const MissingColumnsError&) {
        throw;
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Errore nel caricamento:\n") + e.what());
    }
    std::optional<std::vector<std::string>> missing;
    // Unlabelled drugs are looked up only when some label exists, on the table as loaded, before
    // row preparation.
    if (!labels.empty()) missing = unlabelled_drugs(table, labels);

    const PreparedRows prepared = prepare_timeline_rows(table);
    // With no usable rows the command stops with kNoTimelineRows and prints no JSON.
    if (prepared.rows.empty()) throw std::runtime_error(kNoTimelineRows);
    const Timeline screen = build_timeline(prepared, options);

    if (figure || html_out) {
        // The export timeline is built with the screen's patient order, so the figure lists
        // patients in the same order as the chart.
        std::vector<std::string> order;
        for (const auto& p : screen.patients) order.push_back(p.code);
        TimelineOptions export_options = options;
        export_options.view = TimelineView::Export;
        const html::Figure fig = timeline_figure(build_timeline(prepared, export_options, &order), labels);
        // --figure prints only the figure JSON and returns; with --html the page is written and
        // the screen JSON is still printed after it.
        if (figure) {
            std::cout << fig.to_json().toStdString() << "\n";
            return 0;
        }
        try {
            html::write_page(*html_out, fig);
        } catch (const std::exception& e) {
            throw std::runtime_error(std::string("Errore durante l'export HTML:\n") + e.what());
        }
    }
    std::cout << timeline_json(screen, labels, missing).dump() << "\n";
    return 0;
}

const bool registered = register_command({"timeline", kUsage, &run_timeline});

}  // namespace

}  // namespace corvane::cli
