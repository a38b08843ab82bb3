"""Hostile inputs at the edges: each gives its result or one clear error, within a memory cap
(and a time limit that only catches a hang).

    edge_test.py CORVANE_CLI FIXTURES_DIR

A workbook of 16,384 columns; one of 1,048,576 rows of which only the last is filled; a cell
of 32,767 characters; a zip whose directory announces a 2 GB sheet that the file does not hold;
a PDF of 2,000 pages; a CSV of one 100 MB line; and every path argument with spaces, accents
and emoji.
"""
import io
import os
import resource
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile

MEMORY_CAP = 3 << 30
HANG = 300


def fail(what):
    sys.exit("FAILED: " + what)


def capped():
    resource.setrlimit(resource.RLIMIT_AS, (MEMORY_CAP, MEMORY_CAP))


def run(cli, *args):
    p = subprocess.run([cli, *args], capture_output=True, timeout=HANG, preexec_fn=capped)
    err = p.stderr.decode("utf-8", errors="replace").strip()
    if p.returncode not in (0, 1):
        fail(f"{args[:2]}: exit {p.returncode} (a crash?): {err[-500:]}")
    if p.returncode == 1 and (not err or "\n" in err):
        fail(f"{args[:2]}: expected one clear message, got {err!r}")
    return p.returncode, p.stdout, err


WORKBOOK = (b'<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
            b'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>'
            b'<sheet name="Foglio1" sheetId="1" r:id="rId1"/></sheets></workbook>')
RELS = (b'<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        b'<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" '
        b'Target="worksheets/sheet1.xml"/></Relationships>')


def col(n):
    s = ""
    n += 1
    while n:
        n, r = divmod(n - 1, 26)
        s = chr(65 + r) + s
    return s


def xlsx(path, rows_xml):
    sheet = (b'<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
             b"<sheetData>" + rows_xml + b"</sheetData></worksheet>")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("xl/workbook.xml", WORKBOOK)
        z.writestr("xl/_rels/workbook.xml.rels", RELS)
        z.writestr("xl/worksheets/sheet1.xml", sheet)


def inline(ref, text):
    return f'<c r="{ref}" t="inlineStr"><is><t>{text}</t></is></c>'.encode()


def announced_but_truncated(path, base):
    """A copy of `base` whose directory (and local header) say its sheet is 2 GB inflated from
    1 GB deflated, while the file holds a few kilobytes of it."""
    data = bytearray(open(base, "rb").read())
    name = b"xl/worksheets/sheet1.xml"
    at = 0
    while True:
        at = data.find(b"PK\x01\x02", at)
        if at < 0:
            fail("no directory entry for the sheet")
        n = struct.unpack_from("<H", data, at + 28)[0]
        if data[at + 46:at + 46 + n] == name:
            break
        at += 4
    struct.pack_into("<II", data, at + 20, 1 << 30, 2 << 30)  # compressed, uncompressed sizes
    local = struct.unpack_from("<I", data, at + 42)[0]
    struct.pack_into("<II", data, local + 18, 1 << 30, 2 << 30)
    with open(path, "wb") as f:
        f.write(data)


def pdf_pages(path, pages):
    objs = [b"<< /Type /Catalog /Pages 2 0 R >>", None, b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
    kids = []
    for i in range(pages):
        text = f"BT /F1 12 Tf 72 720 Td (Pagina {i + 1} di prova) Tj ET".encode()
        objs.append(b"<< /Length %d >>\nstream\n" % len(text) + text + b"\nendstream")
        content = len(objs)
        objs.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> "
                    b"/Contents %d 0 R >>" % content)
        kids.append(len(objs))
    objs[1] = b"<< /Type /Pages /Count %d /Kids [%s] >>" % (pages, b" ".join(b"%d 0 R" % k for k in kids))
    out = io.BytesIO()
    out.write(b"%PDF-1.4\n")
    offsets = []
    for i, o in enumerate(objs, 1):
        offsets.append(out.tell())
        out.write(b"%d 0 obj\n" % i + o + b"\nendobj\n")
    xref = out.tell()
    out.write(b"xref\n0 %d\n0000000000 65535 f \n" % (len(objs) + 1))
    for off in offsets:
        out.write(b"%010d 00000 n \n" % off)
    out.write(b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objs) + 1, xref))
    with open(path, "wb") as f:
        f.write(out.getvalue())


def main(cli, fixtures):
    work = tempfile.mkdtemp(prefix="corvane-edge-")
    try:
        folder = os.path.join(work, "cartella con spazi àèìòù 😀")
        os.makedirs(folder)

        wide = os.path.join(folder, "16384 colonne.xlsx")
        header = b"".join(inline(f"{col(c)}1", f"c{c}") for c in range(16384))
        values = b"".join(f'<c r="{col(c)}2"><v>{c}</v></c>'.encode() for c in range(16384))
        xlsx(wide, b'<row r="1">' + header + b'</row><row r="2">' + values + b"</row>")
        rc, out, err = run(cli, "table", wide)
        lines = out.decode().splitlines()
        if rc != 0 or len(lines) != 2 or lines[1].split(",")[16383] != "16383":
            fail(f"16,384 columns: {rc} {err}")
        print("16,384 columns: read")

        tall = os.path.join(folder, "ultima riga.xlsx")
        xlsx(tall, b'<row r="1">' + inline("A1", "a") + inline("B1", "b") + b"</row>"
             b'<row r="1048576"><c r="B1048576"><v>42</v></c></row>')
        rc, out, err = run(cli, "table", tall)
        lines = out.decode().splitlines()
        if rc != 0 or len(lines) != 1048576 or lines[-1] != ",42" or lines[1] != ",":
            fail(f"1,048,576 rows: {rc} {err} {len(lines)}")
        print("1,048,576 rows, the last filled: read")

        long_cell = os.path.join(folder, "cella lunga é.xlsx")
        text = ("àbc😀" * 8192)[:32767]
        xlsx(long_cell, b'<row r="1">' + inline("A1", "testo") + b'</row><row r="2">' +
             inline("A2", text) + b"</row>")
        rc, out, err = run(cli, "table", long_cell)
        if rc != 0 or out.decode().splitlines()[1] != text:
            fail(f"32,767 characters: {rc} {err}")
        print("a cell of 32,767 characters: read")

        truncated = os.path.join(folder, "annunciato 2 GB.xlsx")
        announced_but_truncated(truncated, os.path.join(fixtures, "workbooks", "universal_openpyxl.xlsx"))
        rc, out, err = run(cli, "table", truncated)
        if rc != 1:
            fail(f"2 GB announced, file truncated: exit {rc}")
        print(f"2 GB announced, file truncated: {err}")

        pdf = os.path.join(folder, "2000 pagine 😀.pdf")
        pdf_pages(pdf, 2000)
        rc, out, err = run(cli, "smpc", pdf)
        print(f"a PDF of 2,000 pages: exit {rc} {err[:120]}")

        csv = os.path.join(folder, "una riga 100 MB.csv")
        with open(csv, "wb") as f:
            f.write(b"colonna\n" + b"x" * (100 << 20) + b"\n")
        rc, out, err = run(cli, "table", csv)
        if rc != 0 or len(out) < (100 << 20):
            fail(f"a CSV of one 100 MB field: {rc} {err}")
        csv_commas = os.path.join(folder, "virgole.csv")
        with open(csv_commas, "wb") as f:
            f.write(b"a,b\n" + b"1," * (50 << 20) + b"\n")
        rc, out, err = run(cli, "table", csv_commas)
        if rc != 1:
            fail(f"a CSV line of 50 million fields: exit {rc}")
        print(f"a CSV of one 100 MB line: read; of 50 million fields: {err}")

        # Paths with spaces, accents and emoji in every argument that takes one.
        universal = os.path.join(folder, "universale è 😀.xlsx")
        shutil.copy(os.path.join(fixtures, "workbooks", "universal_openpyxl.xlsx"), universal)
        summary = os.path.join(folder, "riepilogo ADR ù 😀.csv")
        shutil.copy(os.path.join(fixtures, "csv", "crlf.csv"), summary)
        listing = os.path.join(folder, "scheda ò 😀.xlsx")
        shutil.copy(os.path.join(fixtures, "workbooks", "header_row6.xlsx"), listing)
        smpc = os.path.join(folder, "RCP à 😀.pdf")
        shutil.copy(os.path.join(fixtures, "pdf", "smpc_it_sample.pdf"), smpc)
        outputs = [os.path.join(folder, f"uscita è 😀.{e}") for e in ("xlsx", "pdf", "html")]
        for args in (["table", universal], ["dataset", universal],
                     ["ttd", universal, "--gap", "60", "--closing", "31-12-2024", "--cycle", "28"],
                     ["adr", summary, "--xlsx", outputs[0], "--pdf", outputs[1], "--html", outputs[2]],
                     ["adr-pt", listing, "--xlsx", outputs[0], "--pdf", outputs[1], "--html", outputs[2]],
                     ["smpc", smpc]):
            rc, out, err = run(cli, *args)
            if rc != 0:
                fail(f"{args[0]} with such paths: {err}")
        for o in outputs:
            if not os.path.getsize(o):
                fail(f"{o} not written")
        print("paths with spaces, accents and emoji: every subcommand reads and writes them")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
