"""Every kind of page the suite writes, opened in headless Chromium: plotly drew its plot (an
svg.main-svg with every trace it was given drawn, the legend entries of the figure) and no
script failed; the traces the page draws itself show every mark, redraw on zoom and keep the
hover row of a bar; the ADR tables show every row. Small pages, so the test stays short;
bench/page_open.sh times big ones.

    pages_open_test.py CORVANE_CLI PROJECT_DIR      (exit 77, skipped, without Chromium)
"""
import json
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from cli_checks import check, run  # noqa: E402
from page_probe import chromium_available, open_page  # noqa: E402


def figure_of(page):
    with open(page, encoding="utf-8") as f:
        text = f.read()
    start = text.index('<script type="application/json" id="corvane-figure">') + len('<script type="application/json" id="corvane-figure">')
    return json.loads(text[start:text.index("</script>", start)])


def present(v):
    return v is not None


def marks_of(trace):
    """How many marks the page draws itself for a trace it draws in bulk, None for plotly's."""
    if not (trace.get("meta") or {}).get("bulk"):
        return None
    x, y = trace["x"], trace["y"]
    if trace["type"] == "bar":  # (without a base a bar stands on 0)
        base = trace.get("base", [0] * len(x))
        return sum(1 for i in range(len(x)) if present(x[i]) and present(y[i]) and present(base[i]))
    if "markers" in trace.get("mode", ""):
        return sum(1 for i in range(len(x)) if present(x[i]) and present(y[i]))
    pieces, run = 0, 0  # lines broken by nulls: the pieces of two points or more
    for i in range(len(x) + 1):
        if i < len(x) and present(x[i]) and present(y[i]):
            run += 1
            continue
        pieces += run > 1
        run = 0
    return pieces


def check_chart(name, page, p, hover):
    """plotly drew every trace it was given and the legend it had; the page drew every mark of
    its bulk traces at full view, fewer once zoomed in, its bars as opaque as their trace (a
    translucent trace's opacity laid once), and a bar still shows its hover row: hover holds
    texts the row must show."""
    figure = figure_of(page)
    traces = figure["data"]
    check(p["svg"] >= 1, f"{name}: no svg.main-svg: {p}")
    english = {"Download plot as a png", "Reset axes", "Zoom in", "Zoom out", "Pan", "Autoscale", "Box Select", "Lasso Select"}
    check(p["modebar"] and not english & set(p["modebar"]), f"{name}: the mode bar speaks Italian: {p['modebar']}")
    check(p["data"] >= len(traces) and p["traces"] == p["data"], f"{name}: {p['data']} traces given to plotly, drew {p}")
    shown = [t.get("name") for t in traces if t.get("showlegend") is not False and t.get("name")]
    if (figure["layout"].get("showlegend") or len(traces) > 1) and all(t["type"] != "pie" for t in traces):
        # (plotly lists stacked bars from the top down)
        check(sorted(p["legend"]) == sorted(shown), f"{name}: legend {p['legend']}, expected {shown}")
    bulk = [m for m in map(marks_of, traces) if m is not None]
    if not bulk:
        check(p["data"] == len(traces), f"{name}: {len(traces)} traces in the figure, plotly has {p['data']}")
        return
    check(p.get("figure_traces") == len(traces), f"{name}: the page saw {p.get('figure_traces')} traces of {len(traces)}")
    # (a trace of a few marks may leave them all to its twin, which plotly draws)
    check(len(p["bulk"]) == len(bulk) and p["mark_paths"] >= 1, f"{name}: bulk traces {p.get('bulk')}, paths {p}")
    check(p["marks"] == sum(bulk), f"{name}: {p['marks']} marks drawn, {sum(bulk)} in the figure")
    # plotly's own picture button would leave out the marks the page draws: ours takes the screen's
    check("Scarica il grafico come PNG" in p["modebar"] and "Download plot as a png" not in p["modebar"],
          f"{name}: mode bar {p['modebar']}")
    check(0 < p.get("marks_zoomed", 0) < p["marks"], f"{name}: zoomed in, {p.get('marks_zoomed')} marks of {p['marks']}")
    bars = [t for t in traces if t["type"] == "bar" and marks_of(t)]
    if bars:
        check(all(text in p.get("hover", "") for text in hover), f"{name}: hover over a bar: {p.get('hover')!r}")
        opacities = sorted({t.get("opacity", 1) for t in bars})
        check(p["bar_opacity"] == opacities, f"{name}: bars drawn with opacity {p['bar_opacity']}, traces have {opacities}")


def main(cli, root):
    if not chromium_available():
        print("chromium is not installed: skipped")
        sys.exit(77)
    example = os.path.join(root, "examples", "universal_example.xlsx")
    fixtures = os.path.join(root, "tests", "fixtures")
    adherence = os.path.join(fixtures, "workbooks", "universal_lo_filled.xlsx")
    with tempfile.TemporaryDirectory() as d:
        page = lambda name: os.path.join(d, name)  # noqa: E731
        segment = ("Paziente:", "Durata:")  # a bar's hover row on the curve and timeline pages
        # (page, command that writes it, table rows expected or None for a chart, texts of a
        # bar's hover row)
        cases = [
            ("curve.html", ["curve", example, "--html", page("curve.html")], None, segment),
            ("timeline.html", ["timeline", example, "--html", page("timeline.html")], None, segment),
            ("timeline_pdd.html", ["timeline", example, "--by-pdd", "--html", page("timeline_pdd.html")], None, segment),
            # (the first bar drawn by the page: the fixture's second patient in chart order)
            ("adherence.html", ["adherence", adherence, "--html", page("adherence.html")], None, ("PDC (Singolo)", "(109, 1)")),
            ("yearly.html", ["cohort", example, "--html-yearly", page("yearly.html")], None, ()),
            ("distribution.html", ["cohort", example, "--html-distribution", page("distribution.html")], None, ()),
            ("adr.html", ["adr", os.path.join(fixtures, "csv", "crlf.csv"), "--html", page("adr.html")], 18, ()),
            ("adr_pt.html", ["adr-pt", os.path.join(fixtures, "workbooks", "header_row6.xlsx"), "--html",
                             page("adr_pt.html")], 18, ()),
        ]
        for name, args, rows, hover in cases:
            run(cli, *args)
            p = open_page(page(name), timeout=60)
            check(not p.get("timeout"), f"{name}: not drawn in 60 s")
            check(p.get("errors") == [], f"{name}: script errors {p.get('errors')}")
            if rows is None:
                check_chart(name, page(name), p, hover)
            else:
                check(p["rows"] == rows + 1, f"{name}: {rows} rows and the header expected, found {p['rows']}")
    print("ok")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
