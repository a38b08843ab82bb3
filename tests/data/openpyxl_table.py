#!/usr/bin/python3
"""Prints a sheet the way `corvane-cli table` does, read by openpyxl: a second opinion on our
xlsx reader. Usage: openpyxl_table.py FILE [SHEET_INDEX] [HEADER_ROW]"""
import csv
import datetime
import sys

import openpyxl


def text(v):
    if v is None:
        return ""
    if isinstance(v, bool):
        return "True" if v else "False"
    if isinstance(v, datetime.datetime):
        return v.strftime("%Y-%m-%d %H:%M:%S")
    if isinstance(v, datetime.date):
        return v.strftime("%Y-%m-%d 00:00:00")
    if isinstance(v, datetime.time):
        return v.strftime("%H:%M:%S")
    if isinstance(v, float):
        if v == int(v) and abs(v) < 1e16:
            return str(int(v))
        return repr(v)
    return str(v)  # error values too: their text ("#DIV/0!")


def main():
    path = sys.argv[1]
    sheet = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    header_row = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    wb = openpyxl.load_workbook(path, data_only=True, read_only=False)
    ws = wb.worksheets[sheet]
    rows = [[text(c) for c in row] for row in ws.iter_rows(values_only=True)]
    rows = rows[header_row - 1:]
    while rows and len(rows) > 1 and not any(rows[-1]):
        rows.pop()
    width = max((max((i + 1 for i, v in enumerate(r) if v != ""), default=0) for r in rows), default=0)
    header = rows[0] + [""] * (width - len(rows[0])) if rows else []
    names, seen, counts = [], set(), {}
    for i, h in enumerate(header[:width]):
        n = h if h != "" else f"Unnamed: {i}"
        if n in seen:
            k = counts.get(n, 0)
            while True:
                k += 1
                cand = f"{n}.{k}"
                if cand not in seen:
                    break
            counts[n] = k
            n = cand
        seen.add(n)
        names.append(n)
    out = csv.writer(sys.stdout, lineterminator="\n")
    out.writerow(names)
    for r in rows[1:]:
        r = (r + [""] * width)[:width]
        out.writerow(r)


main()
