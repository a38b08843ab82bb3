"""corvane-cli ime and rwd-studies on the example files: the JSON contract, load then filter then
sort as the windows do, and the failures.

    cli_ema_test.py CORVANE_CLI EXAMPLES_DIR
"""
import json
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from cli_checks import check, run  # noqa: E402


def main(cli, examples):
    ime = os.path.join(examples, "ema", "ime_list_example.xlsx")
    rwd = os.path.join(examples, "ema", "rwd_studies_example.csv")

    out = json.loads(run(cli, "ime", ime).stdout)
    check(list(out) == ["info_a6", "info_a10", "columns", "rows", "status"], "ime fields")
    check(out["info_a6"] == "Info (A6): 2024-03-15 00:00:00", "ime A6 is a date: " + out["info_a6"])
    check(out["info_a10"] == "Info (A10): IME list version 27.0 - MedDRA version 27.0", "ime A10")
    check(out["columns"] == ["PT Code", "PT Name", "Primary SOC Code", "Primary SOC Name", "Date added", "Comment"],
          "ime columns: the styled empty headings are no columns")
    check(out["status"] == "File: ime_list_example.xlsx | Righe: 240", "ime status: " + out["status"])
    check(len(out["rows"]) == 240 and all(len(r) == 6 for r in out["rows"]), "ime rows")
    check(out["rows"][0][:3] == ["19100000", "Hepatic failure", "19000011"], "ime first row")

    out = json.loads(run(cli, "ime", ime, "--filter1", "hepat", "--filter2", "RENAL", "--sort", "PT Name").stdout)
    names = [r[1] for r in out["rows"]]
    check(out["status"] == f"Risultati: {len(names)}" and len(names) > 0, "ime filtered status")
    check(all("hepat" in " ".join(r).lower() or "renal" in " ".join(r).lower() for r in out["rows"]), "ime OR filter")
    check(names == sorted(names), "ime sorted by PT Name")
    # A match may span two cells: the end of the name and the start of the organ-class code.
    out = json.loads(run(cli, "ime", ime, "--filter1", "hepatic failure 19000011").stdout)
    names = [r[1] for r in out["rows"]]
    check("Hepatic failure" in names and all(n.lower().endswith("hepatic failure") for n in names),
          "ime match across cells")

    out = json.loads(run(cli, "rwd-studies", rwd).stdout)
    check(list(out) == ["columns", "rows", "status"], "rwd fields")
    check(len(out["columns"]) == 14 and out["columns"][0] == "Title" and out["columns"][8] == "Outcomes", "rwd columns")
    check(out["status"] == "File: rwd_studies_example.csv | Righe: 12", "rwd status: " + out["status"])
    check(out["rows"][0][0].startswith("Hepatic safety of fantasimab"), "rwd title read past the byte-order mark")
    check(all(r[7] for r in out["rows"]), "rwd condition matched with blanks around its heading")
    check(all(r[2].startswith("EUPAS") for r in out["rows"]), "rwd EU PAS number")

    out = json.loads(run(cli, "rwd-studies", rwd, "--filter1", "sjÖgren", "--sort", "EU PAS number").stdout)
    check([r[0] for r in out["rows"]] == ["Sjögren's syndrome and biologic therapies: an RWD study"],
          "rwd filter lower-cased in any script")
    check(out["status"] == "Risultati: 1", "rwd filtered status")
    out = json.loads(run(cli, "rwd-studies", rwd, "--filter1", "darwin eu® - use").stdout)
    check(len(out["rows"]) == 1, "rwd plain-text filter")

    for args, what in ((["ime", ime, "--sort", "pt name"], "ime unknown sort column"),
                       (["rwd-studies", rwd, "--sort", "Nope"], "rwd unknown sort column"),
                       (["ime"], "ime without a file"),
                       (["rwd-studies", os.path.join(examples, "missing.csv")], "rwd missing file")):
        p = run(cli, *args, ok=False)
        check(p.returncode == 1 and p.stdout == "" and p.stderr.strip(), what)
    with tempfile.TemporaryDirectory() as d:
        bad = os.path.join(d, "bad.xlsx")
        with open(bad, "w") as f:
            f.write("not a workbook")
        p = run(cli, "ime", bad, ok=False)
        check(p.returncode == 1 and p.stderr.strip(), "ime unreadable file")
    help_text = run(cli, "ime", "--help").stdout
    check("--filter1" in help_text and "--sort" in help_text, "ime help")
    print("ok")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
