"""corvane-cli adherence and cohort: the JSON contract on the fixtures, the failures and the
exports (the workbook read back with openpyxl, the pages' figure JSON parsed).

    cli_adherence_cohort_test.py CORVANE_CLI FIXTURES_DIR
"""
import json
import math
import os
import sys
import tempfile

import openpyxl

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from cli_checks import check, run  # noqa: E402

PATIENT_KEYS = ["code", "mpr", "pdc", "pdcc", "pers", "prod_MPR", "prod_PDC", "prod_PDCc", "MPR_pond", "PDC_pond",
                "PDCc_pond", "pers_mesi"]
COHORT_KEYS = ["Nr_tratt", "Nr_F", "Nr_M", "Age_M", "Age_F", "Age_M_group", "Dose Intensity", "PDD_Variability",
               "df_sesso_minimo", "df_eta_per_code", "df_pdd_var", "frequenza_pddvar_percent", "df_casi_annuali"]


def page_figure(path):
    page = open(path, encoding="utf-8").read()
    begin = page.index('<script type="application/json" id="corvane-figure">') + len('<script type="application/json" id="corvane-figure">')
    return json.loads(page[begin:page.index("</script>", begin)])


def adherence(cli, fixtures):
    universal = os.path.join(fixtures, "workbooks", "universal_lo_filled.xlsx")
    out = json.loads(run(cli, "adherence", universal).stdout)
    check(list(out) == ["patients", "chart_order", "means", "figures"], "adherence fields")
    check(all(list(p) == PATIENT_KEYS for p in out["patients"]), "patient fields")
    codes = [p["code"] for p in out["patients"]]
    check(codes == ["101", "102", "103", "104", "105", "106", "108", "109", "A-107"], f"code order {codes}")
    check(sorted(out["chart_order"]) == sorted(codes), "chart order holds every patient")
    pers = {p["code"]: p["pers"] for p in out["patients"]}
    check([pers[c] for c in out["chart_order"]] == sorted(pers.values()), "chart order by persistence")
    check(list(out["means"]) == ["mpr", "pdc", "pdcc", "MPR_pond", "PDC_pond", "PDCc_pond"], "means fields")
    for p in out["patients"]:
        check(math.isclose(p["pers_mesi"], p["pers"] / (365 / 12)), "pers_mesi")
        check(math.isclose(p["PDC_pond"], p["prod_PDC"] / p["pers"]), "PDC_pond")
    mean_pdc = sum(p["pdc"] for p in out["patients"]) / len(codes)
    check(math.isclose(out["means"]["pdc"], mean_pdc), "arithmetic mean")
    check(out["figures"].startswith("Media Aritmetica (Paz.):\n  MPR: ") and "\n  PDCc:" in out["figures"], "figures")

    # The single-delivery filter leaves out rows 10, 22 and 37 ("yes").
    filtered = json.loads(run(cli, "adherence", universal, "--exclude-single-delivery").stdout)
    check(sum(p["pers"] for p in filtered["patients"]) < sum(pers.values()), "filter drops rows")

    # A workbook without the targets: every missing one, in target order.
    p = run(cli, "adherence", os.path.join(fixtures, "workbooks", "headers_odd.xlsx"), ok=False)
    check(p.returncode == 1 and p.stdout == "", "missing targets exit 1")
    check("Colonne mancanti: ['pwp', 'mpr', 'pdc', 'pdcc']\n\nColonne trovate: " in p.stderr, p.stderr)

    with tempfile.TemporaryDirectory() as d:
        xlsx, html = os.path.join(d, "a.xlsx"), os.path.join(d, "a.html")
        run(cli, "adherence", universal, "--xlsx", xlsx, "--html", html)
        ws = openpyxl.load_workbook(xlsx)["Sheet1"]
        rows = list(ws.iter_rows(values_only=True))
        check(list(rows[0]) == ["code", "pers", "pers_mesi", "mpr", "pdc", "pdcc", "MPR_pond", "PDC_pond", "PDCc_pond"],
              "workbook header")
        check([str(r[0]) for r in rows[1:]] == codes, "workbook codes")
        first = out["patients"][0]
        check(rows[1][2] == round(first["pers_mesi"], 3) and rows[1][4] == round(first["pdc"], 3), "three decimals")
        check(ws["A1"].font.b and ws["A2"].font.b and ws["A2"].border.left.style == "thin", "framed cells")
        check(ws["A2"].alignment.horizontal == "center" and not ws["B2"].font.b, "centred code, plain values")

        fig = page_figure(html)
        check([t["name"] for t in fig["data"]] == ["PDC (Singolo)", "Persistenza (gg)"], "html traces")
        check(fig["data"][0]["x"] == out["chart_order"], "html chart order")
        check(fig["layout"]["yaxis"]["range"] == [0, 1.2] and fig["layout"]["height"] == 800, "html layout")


def cohort(cli, fixtures):
    universal = os.path.join(fixtures, "workbooks", "universal_lo_filled.xlsx")
    out = json.loads(run(cli, "cohort", universal).stdout)
    check(list(out) == COHORT_KEYS, f"cohort fields {list(out)}")
    check(out["Nr_tratt"] == 9 and out["Nr_F"] + out["Nr_M"] == 9, "counts")
    check(out["Age_M"].endswith(" anni") and out["Dose Intensity"].endswith(" %"), "texts")
    check(sum(r["count"] for r in out["PDD_Variability"]) == 9, "variability counts")
    check(math.isclose(sum(r["percent"] for r in out["frequenza_pddvar_percent"]), 100), "shares")
    for y in out["df_casi_annuali"]:
        check(y["Incidenti"] + y["Prevalenti"] == y["Totali"], "yearly sums")
    check(sum(y["Incidenti"] for y in out["df_casi_annuali"]) == 9, "each patient incident once")

    # A longer cycle lowers the dose intensity.
    longer = json.loads(run(cli, "cohort", universal, "--cycle-days", "56").stdout)
    check(float(longer["Dose Intensity"][:-2]) < float(out["Dose Intensity"][:-2]), "cycle length")

    # Only code and DOS: "N/D" and null tables for the rest.
    sparse = json.loads(run(cli, "cohort", os.path.join(fixtures, "workbooks", "multisheet.xlsx")).stdout)
    check(sparse["Nr_tratt"] == 3 and sparse["Nr_F"] == "N/D" and sparse["Age_M"] == "N/D", f"sparse: {sparse}")
    check(sparse["PDD_Variability"] == "N/D" and sparse["df_sesso_minimo"] is None and sparse["df_pdd_var"] is None,
          f"sparse tables: {sparse}")
    check(sparse["df_casi_annuali"] == [{"anno": 2024, "Totali": 3, "Incidenti": 3, "Prevalenti": 0}], "sparse yearly")

    p = run(cli, "cohort", os.path.join(fixtures, "workbooks", "not_a_zip.xlsx"), ok=False)
    check(p.returncode == 1 and p.stderr.startswith("Si è verificato un errore critico durante l'analisi: "), p.stderr)

    with tempfile.TemporaryDirectory() as d:
        yearly, dist = os.path.join(d, "y.html"), os.path.join(d, "d.html")
        run(cli, "cohort", universal, "--html-yearly", yearly, "--html-distribution", dist)
        fig = page_figure(yearly)
        check([t["name"] for t in fig["data"]] == ["Prevalenti", "Incidenti"], "yearly traces")
        check([a["text"] for a in fig["layout"]["annotations"]] == [str(y["Totali"]) for y in out["df_casi_annuali"]],
              "yearly totals")
        fig = page_figure(dist)
        check([t["name"] for t in fig["data"]] == ["Sesso", "PDD Var"], "distribution pies")
        check(fig["layout"]["title"]["text"] == "Analisi Distribuzione (Sesso e PDD)", "distribution title")


def main(cli, fixtures):
    adherence(cli, fixtures)
    cohort(cli, fixtures)
    print("ok")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
