"""corvane-cli adr and adr-pt: the JSON contract, the options and the exports, run as a user would.

    cli_adr_test.py CORVANE_CLI FIXTURES_DIR
"""
import json
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from cli_checks import check, run  # noqa: E402


def main(cli, fixtures):
    summary = os.path.join(fixtures, "csv", "crlf.csv")
    listing = os.path.join(fixtures, "workbooks", "header_row6.xlsx")

    out = json.loads(run(cli, "adr", summary).stdout)
    check(list(out) == ["columns", "rows"], "adr fields")
    check(out["columns"][:4] == ["ADR (PT)", "Serious", "Non Serious", "Grand total"], "adr columns")
    check(len(out["rows"]) == 18, "adr rows")
    check(out["rows"][0] == {"values": ["Nausea", "12", "85", "97", "", ""], "category": "default_row"}, "adr first row")
    check([r["category"] for r in out["rows"][15:]] == ["highlight_omissis", "highlight_omissis", "highlight_total"],
          "adr markers and total")

    with tempfile.TemporaryDirectory() as d:
        xlsx, pdf, html = (os.path.join(d, n) for n in ("a.xlsx", "a.pdf", "a.html"))
        out = json.loads(run(cli, "adr", summary, "--term1", "nausea", "--term2", "ORTI", "--term3", "shock",
                             "--exclude", "Cefalea", "--exclude", "Astenia", "--global", "",
                             "--xlsx", xlsx, "--pdf", pdf, "--html", html).stdout)
        cats = [(r["values"][0], r["category"]) for r in out["rows"]]
        check(cats[0] == ("Nausea", "highlight_top_0"), "term 1 colours a top row")
        check(("Cefalea", "default_row") not in cats and len(cats) == 18, "exclusions")
        check(cats[14:17] == [("Orticaria, generalizzata", "highlight_other_1"),
                              ("Shock anafilattico", "highlight_other_2"), ("OMISSIS", "highlight_omissis")],
              f"pulled-in rows: {cats}")
        check(all(os.path.getsize(p) > 0 for p in (xlsx, pdf, html)), "adr exports written")
        check(sorted(os.listdir(d)) == ["a.html", "a.pdf", "a.xlsx"], "no temporary files left")

        out = json.loads(run(cli, "adr-pt", listing).stdout)
        check(list(out) == ["columns", "rows", "stats"], "adr-pt fields")
        check(out["columns"][0] == "contatore" and len(out["columns"]) == 10, "adr-pt columns")
        check(len(out["rows"]) == 18, "adr-pt rows")
        check(out["rows"][2] == {"row": 2, "values": ["00", "1012399", "15/01/2024", "Spontanea", "45", "M", "01/2024",
                                                      "Cefalea", "🔵 (S) FANTASIMAB", "No"], "band": 1}, "adr-pt row")
        check(out["stats"].startswith("Reazioni: 18 | Schede: 10 | Gravi: 7 |"), "adr-pt stats")

        px, pp, ph = (os.path.join(d, n) for n in ("p.xlsx", "p.pdf", "p.html"))
        out = json.loads(run(cli, "adr-pt", listing, "--drug1", "amoxicillina", "--drug2", "inventinib",
                             "--no-concomitant", "--exclude-row", "0", "--exclude-row", "16",
                             "--xlsx", px, "--pdf", pp, "--html", ph).stdout)
        check([r["row"] for r in out["rows"]] == [1, 6, 7, 8, 10, 11, 15, 17], f"drug filters: {out['rows']}")
        check([r["band"] for r in out["rows"]] == [0, 1, 0, 0, 1, 1, 0, 1], "bands of the rows shown")
        check(all(os.path.getsize(p) > 0 for p in (px, pp, ph)), "adr-pt exports written")

        out = json.loads(run(cli, "adr-pt", listing, "--rnf", "nessuno").stdout)
        check(out["rows"] == [] and out["stats"] == "Reazioni: 0 | Schede: 0 | Gravi: 0 | Inserimento: - | Reazione: -",
              "no rows")

        # Failures: the error text on standard error, exit status 1.
        p = run(cli, "adr", listing, ok=False)
        check(p.returncode == 1 and p.stdout == "" and "Colonna 'Grand total' non trovata nel file." in p.stderr,
              "adr without Grand total")
        p = run(cli, "adr-pt", summary, ok=False)
        check(p.returncode == 1 and "colonne obbligatorie alla riga 6" in p.stderr, "adr-pt without its columns")
        p = run(cli, "adr-pt", listing, "--exclude-row", "x", ok=False)
        check(p.returncode == 1, "bad row number")
    print("ok")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
