#!/usr/bin/python3
"""Prints a sheet of an .xls workbook the way `corvane-cli table` does, read by xlrd: a second
opinion on our xls reader. Usage: xlrd_table.py FILE [SHEET_INDEX] [HEADER_ROW]"""
import csv
import sys

import xlrd


def text(cell, datemode):
    t, v = cell.ctype, cell.value
    if t in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
        return ""
    if t == xlrd.XL_CELL_ERROR:
        return xlrd.error_text_from_code.get(v, "")  # an error value reads as its text
    if t == xlrd.XL_CELL_BOOLEAN:
        return "True" if v else "False"
    if t == xlrd.XL_CELL_DATE:
        return xlrd.xldate_as_datetime(v, datemode).strftime("%Y-%m-%d %H:%M:%S")
    if t == xlrd.XL_CELL_NUMBER:
        if v == int(v) and abs(v) < 1e16:
            return str(int(v))
        return repr(v)
    return v


def main():
    path = sys.argv[1]
    sheet = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    header_row = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    book = xlrd.open_workbook(path)
    ws = book.sheet_by_index(sheet)
    rows = [[text(c, book.datemode) for c in ws.row(r)] for r in range(ws.nrows)]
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
