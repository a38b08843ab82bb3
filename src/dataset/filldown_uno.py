#!/usr/bin/python3
"""Fill-down of the universal file, driven over UNO in a private LibreOffice.

Started by the suite with /usr/bin/python3 once it has started its own headless soffice on a
private pipe. Usage:

    filldown_uno.py --pipe NAME --format xlsx|xls --connect-timeout SECONDS [--scratch DIR] --file=PATH

PATH is the working copy of the user's workbook; it reaches LibreOffice only as a file URL made
by uno.systemPathToFileUrl, never inside a command line or macro text. The script opens it, switches the autofilters
off on every sheet, deletes the names holding "_FilterDatabase" or "Print_Area" (document and
sheet level) and the print areas, finds the last non-empty row of column A on the active sheet,
carries the formulas of J2:AE2 down to it when it is greater than 2 (only the columns whose row-2
cell holds a formula, and never over a value cell below), recalculates, stores the file with the filter
it was loaded with, closes it and asks the engine to quit. With --scratch, LibreOffice stores into
that private folder and the script copies the result over PATH: LibreOffice's own temporary files
of a save ("lu*.tmp") then never land in the user's folder, even when the engine is killed.

Progress goes to standard output as one JSON object a line, flushed as it happens:
    {"event": "last_row", "value": N}
    {"event": "filled", "value": N, "columns": ["J", "K", ...]}   (the columns filled, maybe none)
    {"event": "saved"}
    {"event": "error", "message": "..."}
Exit status 0 after a save, 1 on a failure (after an "error" line).
"""

import argparse
import json
import os
import shutil
import sys
import time

FILL_FIRST_COLUMN = 9    # J
FILL_LAST_COLUMN = 30    # AE
FIRST_FILL_ROW = 1       # row 2, zero-based
NAME_MARKERS = ("_FilterDatabase", "Print_Area")

# Filters the script may store with, by the format of the file it was given: a file is stored
# with the filter it was read with, and only in the format it already had.
STORE_FILTERS = {
    "xlsx": ("Calc MS Excel 2007 XML", "Calc MS Excel 2007 VBA XML", "Calc Office Open XML"),
    "xls": ("MS Excel 97",),
}


def emit(event, **fields):
    fields["event"] = event
    sys.stdout.write(json.dumps(fields) + "\n")
    sys.stdout.flush()


def fail(message):
    emit("error", message=message)
    return 1


class Failure(Exception):
    """A failure this script describes itself."""


def describe(exc):
    """The text of a UNO or Python exception, with its type."""
    if isinstance(exc, Failure):
        return str(exc)
    name = type(exc).__name__
    message = getattr(exc, "Message", None) or str(exc)
    message = " ".join(str(message).split())
    return f"{name}: {message}" if message else name


def prop(name, value):
    from com.sun.star.beans import PropertyValue
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def connect(pipe, timeout):
    import uno
    from com.sun.star.connection import NoConnectException
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    url = f"uno:pipe,name={pipe};urp;StarOffice.ComponentContext"
    deadline = time.monotonic() + timeout
    while True:
        try:
            return resolver.resolve(url)
        except NoConnectException:
            if time.monotonic() > deadline:
                raise Failure(f"LibreOffice non risponde sulla pipe dopo {timeout:g} secondi")
            time.sleep(0.1)


def ignore_failure(action):
    try:
        action()
    except Exception:
        pass


def autofilters_off(doc):
    """Every autofilter off, and every row it hid shown again."""
    unnamed = doc.getPropertyValue("UnnamedDatabaseRanges")
    for index in range(doc.Sheets.Count):
        def sheet_filter_off(index=index):
            if unnamed.hasByTable(index):
                database_range_off(doc, unnamed.getByTable(index))
        ignore_failure(sheet_filter_off)
    ranges = doc.DatabaseRanges
    for name in ranges.ElementNames:
        ignore_failure(lambda name=name: database_range_off(doc, ranges.getByName(name)))


def database_range_off(doc, database_range):
    if not database_range.AutoFilter:
        return
    area = database_range.DataArea
    cells = doc.Sheets.getByIndex(area.Sheet).getCellRangeByPosition(
        area.StartColumn, area.StartRow, area.EndColumn, area.EndRow)
    cells.filter(cells.createFilterDescriptor(True))  # an empty filter shows every row
    database_range.AutoFilter = False


def delete_names(doc):
    """Names holding a marker go, at document and sheet level, and with them the print areas."""
    def walk(names):
        for name in reversed(names.ElementNames):
            if any(marker in name for marker in NAME_MARKERS):
                ignore_failure(lambda name=name: names.removeByName(name))

    ignore_failure(lambda: walk(doc.NamedRanges))
    for index in range(doc.Sheets.Count):
        sheet = doc.Sheets.getByIndex(index)
        ignore_failure(lambda sheet=sheet: walk(sheet.NamedRanges))
        ignore_failure(lambda sheet=sheet: sheet.setPrintAreas(()))


def active_sheet(doc):
    controller = doc.CurrentController
    if controller is not None:
        return controller.ActiveSheet
    return doc.Sheets.getByIndex(0)


def last_row_of_column_a(sheet):
    """The one-based row of the last non-empty cell of column A; 1 when the column is empty."""
    from com.sun.star.sheet.CellFlags import VALUE, DATETIME, STRING, FORMULA
    column = sheet.Columns.getByIndex(0)
    cells = column.queryContentCells(VALUE | DATETIME | STRING | FORMULA)
    last = 0
    for address in cells.RangeAddresses:
        last = max(last, address.EndRow)
    return last + 1


def column_letters(column):
    """The letters of a zero-based column index: 9 is J, 30 is AE."""
    letters = ""
    column += 1
    while column:
        column, rest = divmod(column - 1, 26)
        letters = chr(ord("A") + rest) + letters
    return letters


def formula_columns(sheet):
    """The zero-based columns of J..AE whose row-2 cell holds a formula."""
    from com.sun.star.table.CellContentType import FORMULA
    return [column for column in range(FILL_FIRST_COLUMN, FILL_LAST_COLUMN + 1)
            if sheet.getCellByPosition(column, FIRST_FILL_ROW).Type == FORMULA]


def fillable_runs(sheet, column, last_row):
    """The runs of rows 3..last_row of a column that may take the row-2 formula: empty cells and
    formula cells. A value typed or pasted there stays as it is. Zero-based (first, last) pairs."""
    from com.sun.star.sheet.CellFlags import FORMULA
    below = sheet.getCellRangeByPosition(column, FIRST_FILL_ROW + 1, column, last_row - 1)
    spans = sorted((address.StartRow, address.EndRow)
                   for cells in (below.queryEmptyCells(), below.queryContentCells(FORMULA))
                   for address in cells.RangeAddresses)
    runs = []
    for first, last in spans:
        if runs and first <= runs[-1][1] + 1:
            runs[-1][1] = max(runs[-1][1], last)
        else:
            runs.append([first, last])
    return runs


def fill_down(sheet, last_row):
    """Carries the formula of row 2 down to last_row (one-based) in every column of J..AE whose
    row-2 cell holds one, with its relative references following the row. Columns whose row 2
    holds a value, a text or nothing are left as they are, and so is every value cell below a
    formula. Returns the filled columns."""
    from com.sun.star.sheet.FillDirection import TO_BOTTOM
    columns = formula_columns(sheet)
    for column in columns:
        source = sheet.getCellRangeByPosition(column, FIRST_FILL_ROW, column, FIRST_FILL_ROW).RangeAddress
        for first, last in fillable_runs(sheet, column, last_row):
            # The formula is copied to the run's first cell (references shift as in a paste),
            # then carried down the run.
            start = sheet.getCellByPosition(column, first).CellAddress
            sheet.copyRange(start, source)
            if last > first:
                sheet.getCellRangeByPosition(column, first, column, last).fillAuto(TO_BOTTOM, 1)
    return columns


def run(args):
    import uno
    context = connect(args.pipe, args.connect_timeout)
    desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
    try:
        return work(desktop, args.file, args.format, args.scratch)
    finally:
        ignore_failure(desktop.terminate)


def work(desktop, path, fmt, scratch=None):
    import uno
    from com.sun.star.document.MacroExecMode import NEVER_EXECUTE
    url = uno.systemPathToFileUrl(path)
    from com.sun.star.document.UpdateDocMode import NO_UPDATE
    load_args = (prop("Hidden", True), prop("MacroExecutionMode", NEVER_EXECUTE),
                 prop("UpdateDocMode", NO_UPDATE), prop("Silent", True))
    doc = desktop.loadComponentFromURL(url, "_blank", 0, load_args)
    if doc is None or not hasattr(doc, "Sheets"):
        if doc is not None:
            ignore_failure(lambda: doc.close(True))
        return fail("LibreOffice non ha aperto il file come foglio di calcolo")
    try:
        loaded_with = next((p.Value for p in doc.getArgs() if p.Name == "FilterName"), "")
        if loaded_with not in STORE_FILTERS[fmt]:
            return fail(f"LibreOffice ha letto il file con il filtro \"{loaded_with}\": formato non atteso")

        autofilters_off(doc)
        delete_names(doc)
        sheet = active_sheet(doc)
        last_row = last_row_of_column_a(sheet)
        emit("last_row", value=last_row)
        # The new cells are calculated once, by the recalculation below, not also as they come.
        automatic = doc.isAutomaticCalculationEnabled()
        doc.enableAutomaticCalculation(False)
        if last_row > 2:
            columns = fill_down(sheet, last_row)
            emit("filled", value=last_row, columns=[column_letters(c) for c in columns])
        doc.calculateAll()
        doc.enableAutomaticCalculation(automatic)
        if scratch:
            stored = os.path.join(scratch, "filldown." + fmt)
            doc.storeToURL(uno.systemPathToFileUrl(stored), (prop("FilterName", loaded_with), prop("Overwrite", True)))
            shutil.copyfile(stored, path)
            os.remove(stored)
        else:
            doc.storeToURL(url, (prop("FilterName", loaded_with), prop("Overwrite", True)))
        emit("saved")
        return 0
    finally:
        ignore_failure(lambda: doc.close(True))


def main():
    parser = argparse.ArgumentParser(description="Fill-down of a workbook over UNO")
    parser.add_argument("--pipe", required=True)
    parser.add_argument("--file", required=True)
    parser.add_argument("--format", required=True, choices=sorted(STORE_FILTERS))
    parser.add_argument("--connect-timeout", type=float, default=120.0)
    parser.add_argument("--scratch", help="a private folder where LibreOffice stores before the copy over --file")
    args = parser.parse_args()
    try:
        import uno  # noqa: F401
    except ImportError as exc:
        return fail(f"modulo Python-UNO non disponibile ({exc})")
    try:
        return run(args)
    except Exception as exc:  # every UNO failure ends here, with its text
        return fail(describe(exc))


if __name__ == "__main__":
    sys.exit(main())
