"""Every kind of page the suite writes, opened in headless Chromium: plotly drew its plot (an
svg.main-svg with one drawn trace per trace of the figure) and no script failed; the ADR tables
show every row. Small pages, so the test stays short; bench/page_open.sh times big ones.

    pages_open_test.py CORVANE_CLI PROJECT_DIR      (exit 77, skipped, without Chromium)
"""
import json
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from cli_checks import check, run  # noqa: E402
from page_probe import chromium_available, open_page  # noqa: E402


def figure_traces(page):
    with open(page, encoding="utf-8") as f:
        text = f.read()
    start = text.index("var figure = ") + len("var figure = ")
    return len(json.loads(text[start:text.index(";\nPlotly.newPlot(", start)])["data"])


def main(cli, root):
    if not chromium_available():
        print("chromium is not installed: skipped")
        sys.exit(77)
    example = os.path.join(root, "examples", "universal_example.xlsx")
    fixtures = os.path.join(root, "tests", "fixtures")
    adherence = os.path.join(fixtures, "workbooks", "universal_lo_filled.xlsx")
    with tempfile.TemporaryDirectory() as d:
        page = lambda name: os.path.join(d, name)  # noqa: E731
        # (page, command that writes it, table rows expected or None for a chart)
        cases = [
            ("curve.html", ["curve", example, "--html", page("curve.html")], None),
            ("timeline.html", ["timeline", example, "--html", page("timeline.html")], None),
            ("timeline_pdd.html", ["timeline", example, "--by-pdd", "--html", page("timeline_pdd.html")], None),
            ("adherence.html", ["adherence", adherence, "--html", page("adherence.html")], None),
            ("yearly.html", ["cohort", example, "--html-yearly", page("yearly.html")], None),
            ("distribution.html", ["cohort", example, "--html-distribution", page("distribution.html")], None),
            ("adr.html", ["adr", os.path.join(fixtures, "csv", "crlf.csv"), "--html", page("adr.html")], 18),
            ("adr_pt.html", ["adr-pt", os.path.join(fixtures, "workbooks", "header_row6.xlsx"), "--html",
                             page("adr_pt.html")], 18),
        ]
        for name, args, rows in cases:
            run(cli, *args)
            p = open_page(page(name), timeout=60)
            check(not p.get("timeout"), f"{name}: not drawn in 60 s")
            check(p.get("errors") == [], f"{name}: script errors {p.get('errors')}")
            if rows is None:
                traces = figure_traces(page(name))
                check(p["svg"] >= 1, f"{name}: no svg.main-svg: {p}")
                check(traces > 0 and p["data"] == traces and p["traces"] == traces,
                      f"{name}: {traces} traces in the figure, drawn {p}")
            else:
                check(p["rows"] == rows + 1, f"{name}: {rows} rows and the header expected, found {p['rows']}")
    print("ok")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
