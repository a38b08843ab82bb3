"""A small writer of Excel 5.0/95 workbooks (BIFF5 records in an OLE2 compound file, stream
"Book"), as older hospital and laboratory systems still write them: byte strings in the
workbook's code page (CODEPAGE record) instead of UTF-16, texts in LABEL and RSTRING records (no
shared-string table), a formula's text result in a STRING record of its own.

    wb = Workbook(codepage=1252)
    ws = wb.add_sheet("Foglio1")
    ws.write(0, 0, "code")
    ws.write(1, 0, 101)
    ws.write(1, 1, datetime.date(2023, 1, 2), num_format="dd/mm/yyyy")
    ws.write(1, 2, Formula("testo"))
    wb.save("out.xls")
"""

import datetime
import struct

from biff8_writer import Error, Formula, compound_file, excel_serial, record, rk_encode

CODECS = {1252: "cp1252", 1250: "cp1250", 1251: "cp1251", 32768: "mac_roman"}


class Rich:
    """A text written in an RSTRING record, with formatting runs the reader skips."""

    def __init__(self, text):
        self.text = text


class Workbook:
    BUILTIN = {"General": 0, "0": 1, "m/d/yy": 14}

    def __init__(self, codepage=1252, date1904=False):
        self.codepage, self.date1904 = codepage, date1904
        self.sheets, self.formats, self.xfs = [], {}, [0]

    def encode(self, text):
        return text.encode(CODECS[self.codepage])

    def byte_string(self, text, count_bytes):
        raw = self.encode(text)
        return (bytes([len(raw)]) if count_bytes == 1 else struct.pack("<H", len(raw))) + raw

    def add_sheet(self, name):
        sheet = Sheet(self, name)
        self.sheets.append(sheet)
        return sheet

    def xf_for(self, num_format):
        fmt = 0
        if num_format is not None:
            fmt = self.BUILTIN.get(num_format) or self.formats.setdefault(num_format, 164 + len(self.formats))
        if fmt not in self.xfs:
            self.xfs.append(fmt)
        return 15 + self.xfs.index(fmt)

    def _globals(self, offsets):
        parts = [record(0x0809, bof(0x0005)), record(0x0042, struct.pack("<H", self.codepage)),
                 record(0x0022, struct.pack("<H", 1 if self.date1904 else 0))]
        font = struct.pack("<HHHHHBBBB", 200, 0, 0x7FFF, 400, 0, 0, 0, 0, 0) + self.byte_string("Arial", 1)
        parts += [record(0x0031, font)] * 4
        for code, fid in self.formats.items():
            parts.append(record(0x041E, struct.pack("<H", fid) + self.byte_string(code, 1)))
        parts += [record(0x00E0, struct.pack("<HHH", 0, 0, 0xFFF5) + bytes(10))] * 15
        for fmt in self.xfs:
            parts.append(record(0x00E0, struct.pack("<HHH", 0, fmt, 0x0001) + bytes(10)))
        for sheet, offset in zip(self.sheets, offsets):
            parts.append(record(0x0085, struct.pack("<IBB", offset, 0, 0) + self.byte_string(sheet.name, 1)))
        parts.append(record(0x000A))
        return b"".join(parts)

    def workbook_stream(self):
        bodies = [s.substream() for s in self.sheets]
        head = self._globals([0] * len(self.sheets))
        offsets, pos = [], len(head)
        for b in bodies:
            offsets.append(pos)
            pos += len(b)
        stream = self._globals(offsets) + b"".join(bodies)
        return stream + bytes(max(0, 4096 - len(stream)))

    def save(self, path):
        with open(path, "wb") as f:
            f.write(compound_file(self.workbook_stream(), name="Book"))


def bof(kind):
    return struct.pack("<HHHH", 0x0500, kind, 0x0DBB, 0x07CC)


class Sheet:
    def __init__(self, book, name):
        self.book, self.name, self.cells = book, name, {}

    def write(self, row, col, value, num_format=None):
        if isinstance(value, (datetime.date, datetime.datetime)):
            num_format = num_format or "dd/mm/yyyy"
            value = excel_serial(value, self.book.date1904)
        self.cells[(row, col)] = (value, self.book.xf_for(num_format))

    def _cell(self, row, col, value, xf):
        head = struct.pack("<HHH", row, col, xf)
        book = self.book
        if isinstance(value, bool):
            return record(0x0205, head + bytes([int(value), 0]))
        if isinstance(value, Error):
            return record(0x0205, head + bytes([value.code, 1]))
        if isinstance(value, (int, float)):
            rk = rk_encode(value)
            if rk is not None:
                return record(0x027E, head + struct.pack("<I", rk))
            return record(0x0203, head + struct.pack("<d", float(value)))
        if isinstance(value, Rich):
            runs = bytes([2]) + bytes([0, 0, 1, 1])  # two runs: (first char, font)
            return record(0x00D6, head + book.byte_string(value.text, 2) + runs)
        if isinstance(value, str):
            return record(0x0204, head + book.byte_string(value, 2))
        if isinstance(value, Formula):
            r = value.result
            tail = b""
            if isinstance(r, bool):
                val = bytes([1, 0, int(r), 0, 0, 0, 0xFF, 0xFF])
            elif isinstance(r, Error):
                val = bytes([2, 0, r.code, 0, 0, 0, 0xFF, 0xFF])
            elif isinstance(r, str):
                val = bytes([0, 0, 0, 0, 0, 0, 0xFF, 0xFF])
                tail = record(0x0207, book.byte_string(r, 2))
            else:
                val = struct.pack("<d", float(r))
            rgce = bytes([0x17]) + book.byte_string("x", 1)  # the formula itself is never read
            return record(0x0006, head + val + struct.pack("<HIH", 0, 0, len(rgce)) + rgce) + tail
        raise TypeError(f"cannot write {value!r}")

    def substream(self):
        rows = [r for r, _ in self.cells] or [0]
        cols = [c for _, c in self.cells] or [0]
        parts = [record(0x0809, bof(0x0010)),
                 record(0x0200, struct.pack("<HHHHH", min(rows), max(rows) + 1, min(cols), max(cols) + 1, 0))]
        parts += [self._cell(r, c, v, xf) for (r, c), (v, xf) in sorted(self.cells.items())]
        parts.append(record(0x000A))
        return b"".join(parts)
