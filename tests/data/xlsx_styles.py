"""Prints what openpyxl sees in an xlsx workbook: one line per sheet, column width and cell.

    sheet NAME
    width NAME!A 25.71
    cell NAME!B2 type=n value=12.5 fill=FFFF00 font=FF0000 bold=1 italic=0 size=11 border=thin
         h=center v=center wrap=0 format=YYYY-MM-DD HH:MM:SS

Colours are six hex digits or "-" when unset; format is the cell's number format code and
always comes last. Used by the writer tests to check what another reader finds in our files.
"""
import sys

import openpyxl


def rgb(color):
    if color is None or color.type != "rgb" or not isinstance(color.rgb, str):
        return "-"
    return color.rgb[-6:].upper()


def main(path):
    wb = openpyxl.load_workbook(path)
    for ws in wb.worksheets:
        print(f"sheet {ws.title}")
        for letter, dim in sorted(ws.column_dimensions.items()):
            if dim.customWidth:
                print(f"width {ws.title}!{letter} {dim.width:.2f}")
        for row in ws.iter_rows():
            for c in row:
                fill = rgb(c.fill.fgColor) if c.fill is not None and c.fill.fill_type == "solid" else "-"
                border = c.border.left.style if c.border.left is not None and c.border.left.style else "-"
                sides = {s.style for s in (c.border.left, c.border.right, c.border.top, c.border.bottom)}
                if len(sides) != 1:
                    border = "mixed"
                value = c.value
                if hasattr(value, "isoformat"):
                    value = value.isoformat(sep=" ")
                value = str(value).replace("\\", "\\\\").replace("\n", "\\n")
                print(
                    f"cell {ws.title}!{c.coordinate} type={c.data_type} value={value!s} fill={fill} "
                    f"font={rgb(c.font.color)} bold={int(bool(c.font.b))} italic={int(bool(c.font.i))} "
                    f"size={c.font.sz:g} border={border} h={c.alignment.horizontal or '-'} "
                    f"v={c.alignment.vertical or '-'} wrap={int(bool(c.alignment.wrap_text))} "
                    f"format={c.number_format}"
                )


if __name__ == "__main__":
    main(sys.argv[1])
