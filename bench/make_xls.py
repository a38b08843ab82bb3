"""Writes a synthetic universal file as an Excel 97-2003 workbook, as it looks after the
fill-down step: A..I typed values, J..AE formula cells with their cached results (numbers,
dates, texts in STRING records, empty texts), dates through number formats, some dirt.

    /usr/bin/python3 bench/make_xls.py OUT.xls ROWS [SEED]
"""

import datetime
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from biff8_writer import Formula, Workbook  # noqa: E402

HEADERS = ["code", "Hospital", "DOS", "DDN", "Sex", "Drug ID", "PDD", "mg", "Single Delivery",
           "mg_del", "dminT", "dmaxT", "pwp", "mpr", "pdc", "pdcc", "N erog", "Età", "Anno DOS",
           "Mese", "gg copertura", "gap_gg", "--Dose  Totale--", "Drug x2", "mg/2", "Molecola",
           "Cicli", "Ritardo", "DI %", "SD flag", "Note"]
HOSPITALS = ["Ospedale San Luca", "Presidio Nord", "Policlinico Sud", "ASST Centro", "IRCCS Est"]
DRUGS = [1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008]
PDDS = [100, 2.5, 200, 50, 10, 400, 0.5, 150]
MOLECULES = ["Fantasimab", "Immaginumab", "Inventinib", "Ipotetimab", "Fittizinib", "Chimerumab",
             "Illusorib", "Miragimab"]


def main():
    out, rows = sys.argv[1], int(sys.argv[2])
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 42)
    wb = Workbook()
    ws = wb.add_sheet("Foglio1")
    for c, h in enumerate(HEADERS):
        ws.write(0, c, h)
    base = datetime.date(2018, 1, 1)
    r, code = 1, 100000
    while r <= rows:
        code += 1
        n = rng.randint(1, 24)
        d = rng.randrange(8)
        birth = datetime.date(1930, 1, 1) + datetime.timedelta(days=rng.randrange(60 * 365))
        female = rng.randrange(100) < 48
        hospital = rng.choice(HOSPITALS)
        dos = base + datetime.timedelta(days=rng.randrange(5 * 365))
        for k in range(n):
            if r > rows:
                break
            dirt = rng.randrange(100)
            cycle = 28
            mg = PDDS[d] * cycle
            single = rng.randrange(100) < 3
            w = ws.write
            w(r, 0, code)
            w(r, 1, hospital)
            w(r, 2, f"{rng.randint(1, 28):02d}/{rng.randint(1, 12):02d}/2023" if dirt == 0 else dos)
            if dirt != 1:
                w(r, 3, birth)
            if dirt != 2:
                w(r, 4, ("f" if female else "m") if dirt == 3 else ("F" if female else "M"))
            w(r, 5, str(DRUGS[d]) if dirt == 4 else DRUGS[d])
            if dirt != 5:
                w(r, 6, PDDS[d])
            w(r, 7, mg)
            w(r, 8, "yes" if single else "no")
            w(r, 9, Formula(mg))
            w(r, 10, Formula(dos))
            w(r, 11, Formula(dos + datetime.timedelta(days=cycle)))
            w(r, 12, Formula(cycle))
            w(r, 13, Formula(0.8 + rng.randrange(40) / 100))
            w(r, 14, Formula(0.7 + rng.randrange(30) / 100))
            w(r, 15, Formula(100))
            w(r, 16, Formula(n))
            w(r, 17, Formula((dos - birth).days // 365))
            w(r, 18, Formula(dos.year))
            w(r, 19, Formula(dos.month))
            w(r, 20, Formula(cycle))
            w(r, 21, Formula(rng.randrange(10)))
            w(r, 22, Formula(mg))
            w(r, 23, Formula(DRUGS[d] * 2))
            w(r, 24, Formula(mg / 2))
            w(r, 25, Formula(MOLECULES[d]))
            w(r, 26, Formula(k + 1))
            w(r, 27, Formula("NO" if dirt < 90 else "SI"))
            w(r, 28, Formula(mg / PDDS[d]))
            w(r, 29, Formula(1 if single else 0))
            w(r, 30, Formula("sesso mancante" if dirt == 2 else ""))
            if dirt != 6:
                dos += datetime.timedelta(days=cycle + rng.randrange(7))
            r += 1
    wb.save(out)


if __name__ == "__main__":
    main()
