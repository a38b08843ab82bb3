"""corvane-cli group, pseudo, join-check and consolidate on small workbooks written by openpyxl;
the exports are read back with openpyxl (sheets, header style, number formats)."""
import datetime
import json
import os
import subprocess
import sys
import tempfile

import openpyxl

CLI = sys.argv[1]
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL:", what)


def run(*args, ok=True):
    p = subprocess.run([CLI, *args], capture_output=True, text=True)
    if ok:
        check(p.returncode == 0, f"{args[0]} exits 0: {p.stderr}")
        return json.loads(p.stdout) if p.returncode == 0 else None
    check(p.returncode == 1, f"{args[0]} exits 1")
    return p.stderr.strip()


def workbook(path, rows):
    wb = openpyxl.Workbook()
    for r in rows:
        wb.active.append(r)
    wb.save(path)
    return path


d = tempfile.mkdtemp()
D = datetime.datetime
raw = workbook(os.path.join(d, "raw.xlsx"), [
    ["Code", "DOS", "DDN", "Sex", "Drug ID", "mg", "Hospital"],
    [101, D(2023, 1, 10), D(1950, 5, 1), "M", 7, 100, "H1"],
    [101, D(2023, 3, 1), D(1950, 5, 1), "M", 7, 50, "H1"],
    [101, D(2023, 1, 10), D(1950, 5, 1), "M", 7, 25, "H2"],
    [102, D(2023, 2, 1), D(1960, 12, 31), "F", " 8 ", 10, "H1"],
    [None, D(2023, 2, 1), D(1970, 1, 1), "F", 9, 999, "H1"],
])

# group: the nine columns, ids backwards within a code, PDD "12,5", the PDD warning.
out = os.path.join(d, "grouped.xlsx")
g = run("group", raw, "--group", "code,dos", "--max", "ddn,sex,drug_id,hospital", "--sum", "mg", "--start-id", "5",
        "--pdd", " 8 =12,5", "--out", out)
check(g["columns"] == ["id", "id_oper", "code", "ddn", "sex", "drug_id", "dos", "mg", "pdd"], "group columns")
check([r[0] for r in g["rows"]] == [6, 5, 7], "group ids")
check(g["rows"][2][8] == 12.5 and g["rows"][0][8] == 0, "group pdd")
check(g["rows"][0][6] == "2023-03-01T00:00:00", "group dos")
check(g["warnings"] == [], f"group warnings {g['warnings']}")
few = workbook(os.path.join(d, "few.xlsx"), [["code", "Drug ID", "mg"], [1, "A", 2]])
missing = run("group", few, "--group", "code", "--max", "drug_id", "--sum", "mg", "--pdd", "A=")
check(missing["warnings"] == ["Campi Mancanti: CAMPI MANCANTI: dos, ddn, sex\n\nAssicurati che i nomi delle colonne "
                              "seguano questo schema:\n- id trattamento -> code\n- data di erogazione -> dos\n"
                              "- data di nascita -> ddn\n- sesso -> sex\n- identificativo farmaco -> drug_id\n"
                              "- milligrammi erogati -> mg"], f"group load warning {missing['warnings']}")
check(missing["rows"] == [[1, "OP_001", 1, "A", 2, 0]], f"empty PDD entry {missing['rows']}")
wb = openpyxl.load_workbook(out)
check(wb.sheetnames == ["Sheet1"], "group sheet")
ws = wb["Sheet1"]
check([c.value for c in ws[1]] == g["columns"], "group header")
check(ws["G2"].value == D(2023, 3, 1) and ws["G2"].is_date, "group dates are date cells")
check(run("group", raw, "--group", "code", "--max", "sex", "--sum", "mg", ok=False) ==
      "La colonna 'drug_id' non è stata trovata. Assicurati di selezionarla nel Raggruppamento o nel Max.",
      "group stops without a drug column")
check(run("group", raw, "--group", "code", "--max", "drug_id", "--sum", "mg", "--start-id", "uno", ok=False) ==
      "L'ID Iniziale ('id') deve essere un numero intero positivo.", "group start id")

# pseudo: A, B, A, missing, C from -2; the two sheets.
codes = workbook(os.path.join(d, "codes.xlsx"), [["code", "mg"], ["A", 1], ["B", 2], ["A", 3], [None, 4], ["C", 5]])
out = os.path.join(d, "pseudo.xlsx")
p = run("pseudo", codes, "--start", "-2", "--out", out)
check([r[0] for r in p["rows"]] == ["X-2Y", "X-1Y", "X-2Y", None, "X0Y"], "pseudo codes")
check(p["dictionary"] == [{"code_originale": "A", "code_trasformato": "X-2Y"},
                          {"code_originale": "B", "code_trasformato": "X-1Y"},
                          {"code_originale": "C", "code_trasformato": "X0Y"}], "pseudo dictionary")
wb = openpyxl.load_workbook(out)
check(wb.sheetnames == ["Dati", "Dizionario_code"], "pseudo sheets")
check([c.value for c in wb["Dizionario_code"][1]] == ["code_originale", "code_trasformato"], "pseudo dictionary header")
check(wb["Dati"]["A5"].value is None and wb["Dati"]["B5"].value == 4, "pseudo missing code")
bad = workbook(os.path.join(d, "bad.xlsx"), [["Code"], ["A"]])
check(run("pseudo", bad, ok=False) == "Nessun file caricato o colonna 'code' mancante.", "pseudo refuses Code")

# join-check and consolidate.
t1 = workbook(os.path.join(d, "t1.xlsx"), [
    ["cod", "Data inizio", "valore", "mg", "reparto", None],
    ["00123", "05/03/2023", 9, 10, "A", 1],
    [" 123", "12/11/2023", 10, 5, "B", None],
    ["abc", "01/01/2023", "x", "n/d", "A", None],
    ["9", None, 1, 1, "C", None],
    [None, "02/02/2023", 2, 7, "C", None],
])
t2 = workbook(os.path.join(d, "t2.xlsx"), [
    ["key", "reparto", 2024],
    [123.0, "R1", 1],
    ["ABC", "R2", 2],
    ["ABC", "R3", 3],
    ["77", "R4", 4],
])
j = run("join-check", t1, t2, "--key1", "cod", "--key2", "key")
check(j["stats"] == {"total_rows_t1": 5, "total_rows_t2": 4, "total_t1": 3, "total_t2": 3, "matches": 2,
                     "only_t1": 1, "only_t2": 1}, f"join stats {j['stats']}")
check(j["only_t1"] == ["9"] and j["only_t2"] == ["77"], "join lists")
check(j["columns_active"] == ["cod", "Data inizio", "valore", "mg", "reparto", "Unnamed: 5", "key", "reparto_T2",
                              "2024"], f"columns_active {j['columns_active']}")
check(j["column_warnings"]["1"].startswith("⚠️ ATTENZIONE: Rilevate intestazioni di colonna non valide nella Tabella 1!"),
      "column warning 1")
check("• 2024\n" in j["column_warnings"]["2"], "column warning 2")
check("• Unnamed: 5: 4 celle vuote (80.0%)" in j["content_warnings"]["1"], "content warning 1")
check(j["content_warnings"]["2"] is not None and "Tipi misti rilevati (numero intero, testo)" in j["content_warnings"]["2"],
      f"content warning 2 {j['content_warnings']['2']}")
check(run("join-check", t1, t2, "--key1", "cod", ok=False) == "Seleziona entrambe le chiavi per il join.", "join keys")

out = os.path.join(d, "cons.xlsx")
c = run("consolidate", t1, t2, "--key1", "cod", "--key2", "key", "--group", "cod", "--extremes", "Data inizio,valore",
        "--min", "--sum", "mg", "--unique", "Data inizio", "--multi", "reparto_T2", "--out", out)
check(c["columns"] == ["cod", "Data inizio_MAX", "Data inizio_MIN", "Data inizio_CONTEGGIO_UNICI", "valore_MAX",
                       "valore_MIN", "mg_SOMMA", "reparto_T2_CONTEGGIO_VALORI", "reparto_T2_ELENCO_VALORI"],
      f"consolidate columns {c['columns']}")
check(c["rows"][0] == ["123", "2023-11-12T00:00:00", "2023-03-05T00:00:00", 2, "9", "10", 15, 1, "R1"],
      f"consolidate row 1 {c['rows'][0]}")
check(c["rows"][1][0] == "9" and c["rows"][1][7] == 0 and c["rows"][1][8] in ("", None), f"left join row {c['rows'][1]}")
check(c["rows"][2][0] == "ABC" and c["rows"][2][6] == 0 and c["rows"][2][8] == "R2, R3", f"repeated key {c['rows'][2]}")
wb = openpyxl.load_workbook(out)
check(wb.sheetnames == ["Consolidato"], "consolidate sheet")
ws = wb["Consolidato"]
h = ws["A1"]
check(h.font.b and h.border.left.style == "thin" and h.border.top.style == "thin" and h.alignment.horizontal == "center"
      and h.alignment.vertical == "center", "consolidate header style")
check(ws["B2"].number_format == "DD-MM-YYYY" and ws["B2"].is_date, "consolidate date format")
check(ws["D2"].number_format == "General" and ws["D2"].value == 2, "a count of dates is no date")
check(ws["E2"].alignment.horizontal == "center" and ws["E2"].alignment.vertical == "center", "cells centred")
inner = run("consolidate", t1, t2, "--key1", "cod", "--key2", "key", "--inner", "--group", "cod", "--sum", "mg")
check([r[0] for r in inner["rows"]] == ["123", "ABC"], "inner join")
alone = run("consolidate", t1, "--group", "reparto", "--sum", "mg")
check(alone["rows"] == [["A", 10], ["B", 5], ["C", 8]], f"Table 1 alone {alone['rows']}")
check(run("consolidate", t1, t2, "--group", "cod", "--sum", "mg", ok=False) ==
      "Devi configurare ed applicare il Join se hai caricato due tabelle.", "consolidate without keys")
check(run("consolidate", t1, "--group", "cod", ok=False) == "Seleziona almeno un'operazione su uno o più campi.",
      "consolidate without operations")

# A file that cannot be read: each subcommand prints the text of its window's box.
broken = os.path.join(d, "rotto.xlsx")
with open(broken, "w") as f:
    f.write("non è una cartella di lavoro")
locked = workbook(os.path.join(d, "bloccato.xlsx"), [["cod"], [1]])
os.chmod(locked, 0)
for args, want in [
    (["group", broken, "--group", "code", "--sum", "mg"], "Impossibile leggere il file:\n"),
    (["pseudo", broken], "Impossibile leggere il file.\n"),
    (["join-check", t1, broken, "--key1", "cod", "--key2", "key"], "Impossibile caricare il file: "),
    (["consolidate", broken, "--group", "cod", "--sum", "mg"], "Impossibile caricare il file: "),
]:
    err = run(*args, ok=False)
    check(err.startswith(want) and "rotto.xlsx" in err, f"{args[0]} read failure: {err!r}")
if os.geteuid() != 0:  # root reads a file whatever its mode
    err = run("join-check", locked, t2, "--key1", "cod", "--key2", "key", ok=False)
    check(err == f"Impossibile leggere il file:\n{locked}\n\nIl file potrebbe essere aperto in Excel. Chiudilo e riprova.",
          f"join-check access denied: {err!r}")

sys.exit(1 if failures else 0)
