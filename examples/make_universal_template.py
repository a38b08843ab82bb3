#!/usr/bin/python3
"""Makes examples/universal_example.xlsx a template of the universal file, as pharmacies keep it:
the dispensing records in A..I, and in J2:AE2 the formulas that derive the other columns from
them. Below row 2, J..AE are empty: loading the file in the dashboard carries the formulas down.

Keeps the records (A..I) of the workbook it is given and replaces everything in J..AE; LibreOffice
then calculates row 2, so the template also reads right before any fill-down. Run from the
repository's root:

    /usr/bin/python3 examples/make_universal_template.py examples/universal_example.xlsx
"""
import os
import shutil
import subprocess
import sys
import tempfile

import openpyxl

# The derived columns J..AE: header, row-2 formula, number format. A record's period (pwp) runs
# to the treatment's next dispensing; the last dispensing covers its own days of supply.
DERIVED = [
    ("mg_del", "=H2", None),                                        # J  mg delivered
    ("dminT", "=C2", "dd/mm/yyyy"),                                 # K  start of the period
    ("dmaxT", '=IFERROR(C2+U2,"")', "dd/mm/yyyy"),                  # L  end of the days supplied
    ("pwp", '=IFERROR(IF(A3=A2,C3-C2,U2),"")', None),               # M  period in days
    ("mpr", '=IFERROR(ROUND(U2/M2,2),"")', None),                   # N  days supplied / period
    ("pdc", '=IF(N2="","",MIN(1,N2))', None),                       # O  MPR capped at 1
    ("pdcc", '=IFERROR(MIN(1,ROUND((U2+7)/M2,2)),"")', None),       # P  PDC with 7 days of grace
    ("N erog", "=COUNTIF(A:A,A2)", None),                           # Q  dispensings of the treatment
    ("Età", '=IFERROR(IF(D2="","",INT((C2-D2)/365.25)),"")', None),  # R  age at the dispensing
    ("Anno DOS", '=IFERROR(YEAR(C2),"")', None),                    # S
    ("Mese", '=IFERROR(MONTH(C2),"")', None),                       # T
    ("gg copertura", '=IF(N(G2)>0,ROUND(H2/G2,0),"")', None),       # U  days of supply
    ("gap_gg", '=IFERROR(MAX(0,M2-U2),"")', None),                  # V  days uncovered
    ("--Dose  Totale--", '=IFERROR(G2*U2,"")', None),               # W
    ("Drug x2", '=IFERROR(VALUE(F2)*2,"")', None),                  # X
    ("mg/2", "=H2/2", None),                                        # Y
    ("Molecola", '=IFERROR(CHOOSE(VALUE(F2)-1000,"Fantasimab","Immaginumab","Inventinib","Ipotetimab",'
                 '"Fittizinib","Chimerumab","Illusorib","Miragimab"),"")', None),  # Z
    ("Cicli", "=COUNTIF(A$2:A2,A2)", None),                         # AA dispensing number
    ("Ritardo", '=IF(N(V2)>3,"SI","NO")', None),                    # AB late by more than 3 days
    ("DI %", '=IFERROR(ROUND(J2/(G2*M2)*100,1),"")', None),         # AC dose intensity of the period
    ("SD flag", '=IF(I2="yes",1,0)', None),                         # AD
    ("Note", '=IF(E2="","sesso mancante","")', None),               # AE
]
FIRST_DERIVED = 10  # J


def main(path):
    wb = openpyxl.load_workbook(path)
    ws = wb.worksheets[0]
    for row in ws.iter_rows(min_row=1, min_col=FIRST_DERIVED):
        for cell in row:
            cell.value = None
    for offset, (header, formula, number_format) in enumerate(DERIVED):
        ws.cell(1, FIRST_DERIVED + offset, header)
        cell = ws.cell(2, FIRST_DERIVED + offset, formula)
        if number_format:
            cell.number_format = number_format
    with tempfile.TemporaryDirectory() as work:
        plain = os.path.join(work, "template.xlsx")
        wb.save(plain)
        # LibreOffice calculates row 2 and stores its values beside the formulas.
        out = os.path.join(work, "out")
        subprocess.run(["soffice", f"-env:UserInstallation=file://{work}/profile", "--headless",
                        "--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", out, plain],
                       check=True, stdout=subprocess.DEVNULL)
        shutil.copyfile(os.path.join(out, "template.xlsx"), path)


if __name__ == "__main__":
    main(sys.argv[1])
