#!/usr/bin/env python3
"""Writes the damaged and hostile workbooks that the reader once mishandled, each a small edit
of tests/fixtures/workbooks/universal_openpyxl.xlsx (run from this folder; the files are kept
in the tree, this script only says how they were made)."""
import os
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
BASE = os.path.join(HERE, "..", "..", "fixtures", "workbooks", "universal_openpyxl.xlsx")
SHEET = "xl/worksheets/sheet1.xml"


def parts():
    with zipfile.ZipFile(BASE) as z:
        return {n: z.read(n) for n in z.namelist()}


def write(name, changes):
    p = parts()
    for part, edit in changes.items():
        p[part] = edit(p[part]) if callable(edit) else edit
    with zipfile.ZipFile(os.path.join(HERE, name), "w", zipfile.ZIP_DEFLATED) as z:
        for n, data in p.items():
            z.writestr(n, data)


def sub(old, new):
    def edit(data):
        assert old in data, old
        return data.replace(old, new, 1)
    return edit


A2 = b'<c r="A2" t="n"><v>101</v></c>'
END = b"</sheetData>"

# A row start inside an open cell once stored the cell at column SIZE_MAX.
write("row_inside_cell.xlsx", {SHEET: sub(A2, b'<c r="A2" t="n"><v>1<row/>01</v></c>')})
write("far_row_inside_cell.xlsx",
      {SHEET: sub(A2, b'<c r="A2" t="n"><v>101<row r="4294967297" spans="1:2"/></v></c>')})
# One stray value in the last cell a sheet can have: once padded to 16,384 x 1,048,576 blanks.
write("stray_last_cell.xlsx",
      {SHEET: sub(END, b'<row r="1048576"><c r="XFD1048576"><v>1</v></c></row>' + END)})
# Stray values in the last row of every column: once 16 MB of blanks per column while reading.
write("stray_last_row_everywhere.xlsx",
      {SHEET: sub(END, b'<row r="1048576">' +
                  b"".join(b'<c t="n"><v>1</v></c>' for _ in range(16384)) + b"</row>" + END)})
# A far value that still makes a reasonable table: read, not refused.
write("far_but_reasonable.xlsx",
      {SHEET: sub(END, b'<row r="100000"><c r="AE100000"><v>7</v></c></row>' + END)})
write("far_column_early.xlsx", {SHEET: sub(A2, A2 + b'<c r="XFD2"><v>5</v></c>')})
# A cell before any row.
write("cell_outside_row.xlsx", {SHEET: sub(b"<sheetData>", b'<sheetData><c t="n"><v>3</v></c>')})
# A relationship target climbing out of the package a hundred thousand times.
write("climbing_target.xlsx", {"xl/_rels/workbook.xml.rels": sub(b'Target="', b'Target="' + b"../" * 100000)})
# Two sheets on one part.
write("two_sheets_one_part.xlsx",
      {"xl/workbook.xml": lambda d: d.replace(b"</sheets>", b'<sheet name="Bis" sheetId="2" r:id="rId1"/></sheets>')
       if b'r:id="rId1"' in d else d})
# Elements nested a hundred thousand deep.
write("deep_nesting.xlsx", {SHEET: sub(END, b"<x>" * 100000 + b"</x>" * 100000 + END)})
# An '&' without its ';' ahead of 15 MB of text.
write("open_reference.xlsx",
      {SHEET: sub(b"<t>M</t>", b"<t>&" + b"x" * (15 << 20) + b"</t>")})
