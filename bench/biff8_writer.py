"""A small writer of Excel 97-2003 workbooks (BIFF8 records in an OLE2 compound file).

It writes what the .xls reader must understand, including the forms that no packaged
producer writes on demand: formula cells with every kind of cached result (number, text in a
STRING record, boolean, error, empty text), shared strings split across CONTINUE records in
the middle of their characters (switching between 8-bit and 16-bit characters), rich-text
runs and phonetic blocks, RK, MULRK and NUMBER numbers, LABEL records, chart sheets and
charts embedded in a worksheet, the 1904 date system and custom number formats. Large files
get a FAT spread over DIFAT sectors, as Excel writes them.

    wb = Workbook(date1904=False)
    ws = wb.add_sheet("Foglio1")
    ws.write(0, 0, "code")
    ws.write(1, 0, 101)
    ws.write(1, 2, datetime.date(2023, 1, 2), num_format="dd/mm/yyyy")
    ws.write(1, 3, Formula(True))
    wb.save("out.xls")
"""

import datetime
import struct

MAX_RECORD = 8224  # longest record data Excel writes


class Error:
    """A cell error value: "#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"."""

    CODES = {"#NULL!": 0x00, "#DIV/0!": 0x07, "#VALUE!": 0x0F, "#REF!": 0x17, "#NAME?": 0x1D, "#NUM!": 0x24, "#N/A": 0x2A}

    def __init__(self, text):
        self.code = self.CODES[text]


class Formula:
    """A formula cell with its cached result: a number, a text ("" is the empty result),
    a boolean, an Error, or a date (shown through the cell's number format)."""

    def __init__(self, result):
        self.result = result


class Rich:
    """A shared string written with rich-text runs and a phonetic block, which a reader skips."""

    def __init__(self, text, runs=2, phonetic=b"\x01\x00\x02\x00ph"):
        self.text, self.runs, self.phonetic = text, runs, phonetic


class Label:
    """A text written in a LABEL record of its own instead of the shared-string table."""

    def __init__(self, text):
        self.text = text


class Blank:
    """A formatted cell without a value (BLANK record)."""


def record(rtype, data=b""):
    assert len(data) <= 0xFFFF
    return struct.pack("<HH", rtype, len(data)) + data


def needs_wide(text):
    return any(ord(c) > 0xFF for c in text)


def utf16_units(text):
    return text.encode("utf-16-le")


def unicode_string(text, count_bytes=2):
    """XLUnicodeString (or ShortXLUnicodeString with count_bytes=1), all in one record."""
    units = utf16_units(text)
    count = len(units) // 2
    if needs_wide(text):
        body = bytes([1]) + units
    else:
        body = bytes([0]) + text.encode("latin-1")
    return (struct.pack("<H", count) if count_bytes == 2 else bytes([count])) + body


def rk_encode(value):
    """The RK form of a number, or None when it has none."""
    if isinstance(value, bool):
        return None
    if isinstance(value, int) or float(value).is_integer():
        n = int(value)
        if -(1 << 29) <= n < (1 << 29):
            return ((n << 2) | 2) & 0xFFFFFFFF
    cents = value * 100
    if abs(cents - round(cents)) < 1e-9 and -(1 << 29) <= round(cents) < (1 << 29) and \
            round(cents) / 100 == value:
        return ((int(round(cents)) << 2) | 3) & 0xFFFFFFFF
    bits = struct.unpack("<Q", struct.pack("<d", float(value)))[0]
    if bits & 0xFFFFFFFF == 0 and (bits >> 32) & 3 == 0:
        return bits >> 32
    return None


def excel_serial(value, date1904):
    epoch = datetime.datetime(1904, 1, 1) if date1904 else datetime.datetime(1899, 12, 30)
    if isinstance(value, datetime.date) and not isinstance(value, datetime.datetime):
        value = datetime.datetime(value.year, value.month, value.day)
    delta = value - epoch
    serial = delta.days + delta.seconds / 86400 + delta.microseconds / 86400e6
    if not date1904 and serial < 61:
        serial -= 1  # Excel's phantom 29 February 1900
    return serial


class Sheet:
    def __init__(self, book, name, chart=False):
        self.book, self.name, self.chart = book, name, chart
        self.rows = {}  # row -> {col: (value, xf, how)}
        self.embedded_chart = False

    def write(self, row, col, value, num_format=None, how=None):
        """how: "number" forces a NUMBER record for a number; "rk" one RK record each (no MULRK)."""
        xf = self.book.xf_for(num_format)
        if isinstance(value, (datetime.date, datetime.datetime)):
            if num_format is None:
                xf = self.book.xf_for("dd/mm/yyyy")
            value = excel_serial(value, self.book.date1904)
        if isinstance(value, Formula) and isinstance(value.result, (datetime.date, datetime.datetime)):
            if num_format is None:
                xf = self.book.xf_for("dd/mm/yyyy")
            value = Formula(excel_serial(value.result, self.book.date1904))
        if isinstance(value, (str, Rich)):
            self.book.sst_index(value, count=True)
        self.rows.setdefault(row, {})[col] = (value, xf, how)

    def embed_chart(self):
        """Adds a chart substream inside the sheet; its cached series data must not become cells."""
        self.embedded_chart = True

    def _cell_records(self):
        out = []
        for row in sorted(self.rows):
            cells = self.rows[row]
            cols = sorted(cells)
            i = 0
            while i < len(cols):
                col = cols[i]
                value, xf, how = cells[col]
                # Runs of RK numbers in adjacent columns go into one MULRK record.
                run = []
                j = i
                while j < len(cols) and cols[j] == col + (j - i):
                    v, x, h = cells[cols[j]]
                    if h is not None or not isinstance(v, (int, float)) or isinstance(v, bool) or rk_encode(v) is None:
                        break
                    run.append((x, rk_encode(v)))
                    j += 1
                if len(run) >= 2:
                    body = struct.pack("<HH", row, col) + b"".join(struct.pack("<HI", x, rk) for x, rk in run)
                    out.append(record(0x00BD, body + struct.pack("<H", col + len(run) - 1)))
                    i = j
                    continue
                out.extend(self._one_cell(row, col, value, xf, how))
                i += 1
        return out

    def _one_cell(self, row, col, value, xf, how):
        head = struct.pack("<HHH", row, col, xf)
        if isinstance(value, Blank):
            return [record(0x0201, head)]
        if isinstance(value, bool):
            return [record(0x0205, head + bytes([int(value), 0]))]
        if isinstance(value, Error):
            return [record(0x0205, head + bytes([value.code, 1]))]
        if isinstance(value, (int, float)):
            rk = rk_encode(value)
            if rk is not None and how != "number":
                return [record(0x027E, head + struct.pack("<I", rk))]
            return [record(0x0203, head + struct.pack("<d", float(value)))]
        if isinstance(value, Label):
            return [record(0x0204, head + unicode_string(value.text))]
        if isinstance(value, (str, Rich)):
            return [record(0x00FD, head + struct.pack("<I", self.book.sst_index(value)))]
        if isinstance(value, Formula):
            r = value.result
            string_record = None
            if isinstance(r, bool):
                val, rgce = bytes([1, 0, int(r), 0, 0, 0, 0xFF, 0xFF]), bytes([0x1D, int(r)])
            elif isinstance(r, Error):
                val, rgce = bytes([2, 0, r.code, 0, 0, 0, 0xFF, 0xFF]), bytes([0x1C, r.code])
            elif isinstance(r, str) and r == "":
                val, rgce = bytes([3, 0, 0, 0, 0, 0, 0xFF, 0xFF]), bytes([0x17, 0, 0])
            elif isinstance(r, str):
                val = bytes([0, 0, 0, 0, 0, 0, 0xFF, 0xFF])
                rgce = bytes([0x17]) + unicode_string(r[:255], count_bytes=1)
                string_record = self.book.string_records(r)
            else:
                val, rgce = struct.pack("<d", float(r)), bytes([0x1F]) + struct.pack("<d", float(r))
            body = head + val + struct.pack("<HIH", 0, 0, len(rgce)) + rgce
            out = [record(0x0006, body)]
            if string_record:
                out.extend(string_record)
            return out
        raise TypeError(f"cannot write {value!r}")

    def substream(self):
        if self.chart:
            return record(0x0809, bof(0x0020)) + record(0x000A)
        parts = [record(0x0809, bof(0x0010))]
        if self.rows:
            cols = [c for cells in self.rows.values() for c in cells]
            parts.append(record(0x0200, struct.pack("<IIHHH", min(self.rows), max(self.rows) + 1, min(cols), max(cols) + 1, 0)))
        else:
            parts.append(record(0x0200, struct.pack("<IIHHH", 0, 0, 0, 0, 0)))
        parts.extend(self._cell_records())
        if self.embedded_chart:
            parts.append(record(0x0809, bof(0x0020)))
            parts.append(record(0x0203, struct.pack("<HHHd", 0, 0, 15, 999.0)))  # a series value
            parts.append(record(0x000A))
        parts.append(record(0x000A))
        return b"".join(parts)


def bof(kind):
    return struct.pack("<HHHHII", 0x0600, kind, 0x0DBB, 0x07CC, 0, 0x06)


class Workbook:
    BUILTIN = {"General": 0, "0": 1, "0.00": 2, "m/d/yy": 14, "d-mmm-yy": 15, "h:mm": 20, "m/d/yy h:mm": 22}

    def __init__(self, date1904=False, max_record=MAX_RECORD):
        self.date1904 = date1904
        self.max_record = max_record  # smaller values split the shared strings more often
        self.sheets = []
        self.formats = {}  # code -> id (custom, from 164)
        self.xfs = [0]  # cell XFs (after the 15 style XFs): format id of each
        self.sst = []
        self.sst_keys = {}
        self.sst_total = 0

    def add_sheet(self, name, chart=False):
        sheet = Sheet(self, name, chart)
        self.sheets.append(sheet)
        return sheet

    def format_id(self, code):
        if isinstance(code, int):
            return code
        if code in self.BUILTIN:
            return self.BUILTIN[code]
        if code not in self.formats:
            self.formats[code] = 164 + len(self.formats)
        return self.formats[code]

    def xf_for(self, num_format):
        fmt = 0 if num_format is None else self.format_id(num_format)
        if fmt not in self.xfs:
            self.xfs.append(fmt)
        return 15 + self.xfs.index(fmt)

    def sst_index(self, value, count=False):
        key = (type(value).__name__, value if isinstance(value, str) else value.text)
        self.sst_total += count
        if key not in self.sst_keys:
            self.sst_keys[key] = len(self.sst)
            self.sst.append(value)
        return self.sst_keys[key]

    def string_records(self, text):
        """A STRING record, continued when the text is long."""
        return self._continued(0x0207, b"", [text])[1]

    def _continued(self, first_type, first_head, strings):
        """Records holding the strings after first_head, split at max_record with CONTINUE."""
        records = []
        cur = bytearray(first_head)
        rtype = first_type

        def flush():
            nonlocal cur, rtype
            records.append(record(rtype, bytes(cur)))
            cur = bytearray()
            rtype = 0x003C

        limit = self.max_record
        for s in strings:
            text, runs, phonetic = (s.text, s.runs, s.phonetic) if isinstance(s, Rich) else (s, 0, b"")
            units = [ord(c) for c in text]  # BMP text only
            flags = (0x08 if runs else 0) | (0x04 if phonetic else 0)
            extra = (2 if runs else 0) + (4 if phonetic else 0)
            if len(cur) + 3 + extra + (2 if units else 0) > limit:
                flush()
            # The first chunk of characters decides the width given in the string's own flags.
            pos = 0
            first = True
            while first or pos < len(units):
                space = limit - len(cur) - (3 + extra if first else 1)
                # Each run of characters is 8-bit when it can be: widths may change at a split.
                chunk = units[pos:pos + space]
                wide = any(u > 0xFF for u in chunk)
                if wide:
                    chunk = units[pos:pos + space // 2]
                body = b"".join(struct.pack("<H", u) for u in chunk) if wide else bytes(chunk)
                if first:
                    cur += struct.pack("<HB", len(units), flags | (1 if wide else 0))
                    if runs:
                        cur += struct.pack("<H", runs)
                    if phonetic:
                        cur += struct.pack("<I", len(phonetic))
                    first = False
                else:
                    cur += bytes([1 if wide else 0])
                cur += body
                pos += len(chunk)
                if pos < len(units):
                    flush()
            # Runs and phonetic bytes run on into the next record without a flag byte.
            tail = b"".join(struct.pack("<HH", 2 * k, 0) for k in range(runs)) + phonetic
            while tail:
                room = limit - len(cur)
                if room == 0:
                    flush()
                    continue
                cur += tail[:room]
                tail = tail[room:]
        records.append(record(rtype, bytes(cur)))
        return b"".join(records), records

    def _globals(self, sheet_offsets):
        parts = [record(0x0809, bof(0x0005)), record(0x0042, struct.pack("<H", 1200)),
                 record(0x0022, struct.pack("<H", 1 if self.date1904 else 0))]
        font = struct.pack("<HHHHHBBBB", 200, 0, 0x7FFF, 400, 0, 0, 0, 0, 0) + unicode_string("Arial", 1)
        parts += [record(0x0031, font)] * 4
        for code, fid in self.formats.items():
            parts.append(record(0x041E, struct.pack("<H", fid) + unicode_string(code)))
        style_xf = struct.pack("<HHH", 0, 0, 0xFFF5) + bytes(14)
        parts += [record(0x00E0, style_xf)] * 15
        for fmt in self.xfs:
            parts.append(record(0x00E0, struct.pack("<HHH", 0, fmt, 0x0001) + bytes(14)))
        for sheet, offset in zip(self.sheets, sheet_offsets):
            parts.append(record(0x0085, struct.pack("<IBB", offset, 0, 2 if sheet.chart else 0) +
                                unicode_string(sheet.name, 1)))
        if self.sst:
            data, _ = self._continued(0x00FC, struct.pack("<II", self.sst_total, len(self.sst)), self.sst)
            parts.append(data)
        parts.append(record(0x000A))
        return b"".join(parts)

    def workbook_stream(self):
        bodies = [s.substream() for s in self.sheets]
        head = self._globals([0] * len(self.sheets))  # same length whatever the offsets
        offsets, pos = [], len(head)
        for b in bodies:
            offsets.append(pos)
            pos += len(b)
        stream = self._globals(offsets) + b"".join(bodies)
        if len(stream) < 4096:  # as Excel does: no workbook in the mini stream
            stream += bytes(4096 - len(stream))
        return stream

    def save(self, path):
        with open(path, "wb") as f:
            f.write(compound_file(self.workbook_stream()))


FREE, END, FATSECT, DIFSECT = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFC


def compound_file(stream, name="Workbook"):
    """An OLE2 compound file (512-byte sectors) holding one stream of at least 4096 bytes."""
    assert len(stream) >= 4096
    n_data = (len(stream) + 511) // 512
    n_dir = 1
    n_fat, n_difat = 1, 0
    while True:
        total = n_data + n_dir + n_fat + n_difat
        need_fat = (total + 127) // 128
        need_difat = max(0, (need_fat - 109 + 126) // 127)
        if need_fat == n_fat and need_difat == n_difat:
            break
        n_fat, n_difat = need_fat, need_difat
    dir_start = n_data
    fat_start = n_data + n_dir
    difat_start = fat_start + n_fat
    fat = [FREE] * (n_fat * 128)
    for i in range(n_data):
        fat[i] = i + 1 if i + 1 < n_data else END
    fat[dir_start] = END
    for i in range(n_fat):
        fat[fat_start + i] = FATSECT
    for i in range(n_difat):
        fat[difat_start + i] = DIFSECT

    def entry(ename, etype, child, start, size, left=FREE, right=FREE):
        raw = ename.encode("utf-16-le") + b"\x00\x00" if ename else b""
        return (raw.ljust(64, b"\x00") + struct.pack("<HBB", len(raw), etype, 1) +
                struct.pack("<III", left, right, child) + bytes(16) + bytes(4) + bytes(16) +
                struct.pack("<IIHH", start, size, 0, 0)).ljust(128, b"\x00")

    directory = (entry("Root Entry", 5, 1, END, 0) + entry(name, 2, FREE, 0, len(stream)) +
                 entry("", 0, FREE, 0, 0) + entry("", 0, FREE, 0, 0))
    fat_sectors = [fat_start + i for i in range(n_fat)]
    header = (bytes([0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1]) + bytes(16) +
              struct.pack("<HHHHH", 0x003E, 0x0003, 0xFFFE, 9, 6) + bytes(6) +
              struct.pack("<IIIIIIIII", 0, n_fat, dir_start, 0, 4096, END, 0,
                          difat_start if n_difat else END, n_difat))
    difat_head = fat_sectors[:109] + [FREE] * (109 - min(109, n_fat))
    header += struct.pack("<109I", *difat_head)
    assert len(header) == 512
    rest = fat_sectors[109:]
    difat = b""
    for i in range(n_difat):
        chunk = rest[i * 127:(i + 1) * 127]
        chunk += [FREE] * (127 - len(chunk))
        nxt = difat_start + i + 1 if i + 1 < n_difat else END
        difat += struct.pack("<128I", *chunk, nxt)
    body = stream.ljust(n_data * 512, b"\x00") + directory + struct.pack(f"<{len(fat)}I", *fat) + difat
    return header + body
