#!/usr/bin/env bash
# One shared string of 1 MB used by 12,000 cells (a 2 MB workbook): the peak memory of
# `corvane-cli table` (the CSV goes to /dev/null) and `corvane-cli dataset` on it, and of the
# openpyxl read for reference. The text is stored once: peaks stay near the file's own size, not
# 12,000 × 1 MB.
# Usage: bash bench/shared_text_bench.sh
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${CORVANE_BUILD_DIR:-$here/build}"
bash "$here/scripts/build.sh" corvane-cli >/dev/null
cli="$build/src/cli/corvane-cli"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file="$work/shared_text.xlsx"
/usr/bin/python3 - "$file" <<'PY'
import random, string, sys, zipfile
random.seed(7)
text = "".join(random.choice(string.ascii_letters) for _ in range(1 << 20))
rows = ['<row r="1"><c r="A1" t="inlineStr"><is><t>code</t></is></c><c r="B1" t="inlineStr"><is><t>nota</t></is></c></row>']
rows += [f'<row r="{r}"><c r="A{r}"><v>{r}</v></c><c r="B{r}" t="s"><v>0</v></c></row>' for r in range(2, 12002)]
parts = {
    "[Content_Types].xml": '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>',
    "_rels/.rels": '<Relationships><Relationship Id="r1" Type="x/officeDocument" Target="xl/workbook.xml"/></Relationships>',
    "xl/workbook.xml": '<workbook xmlns:r="r"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>',
    "xl/_rels/workbook.xml.rels": '<Relationships><Relationship Id="rId1" Type="x/worksheet" Target="worksheets/sheet1.xml"/>'
                                  '<Relationship Id="rId2" Type="x/sharedStrings" Target="sharedStrings.xml"/></Relationships>',
    "xl/sharedStrings.xml": f"<sst><si><t>{text}</t></si></sst>",
    "xl/worksheets/sheet1.xml": f"<worksheet><sheetData>{''.join(rows)}</sheetData></worksheet>",
}
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for name, body in parts.items():
        z.writestr(name, body)
PY
echo "file: $(du -k "$file" | cut -f1) KB, one 1 MB text in 12,000 cells"
peak() { /usr/bin/time -f "%e s, peak %M KB" "$@" >/dev/null 2>"$work/err" || { cat "$work/err"; return 1; }; tail -n1 "$work/err"; }
echo "corvane-cli table:   $(peak "$cli" table "$file")"
echo "corvane-cli dataset: $(peak "$cli" dataset "$file")"
echo "openpyxl read:       $(peak /usr/bin/python3 -c 'import openpyxl,sys; openpyxl.load_workbook(sys.argv[1], read_only=True).worksheets[0].max_row' "$file")"
