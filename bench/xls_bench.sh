#!/usr/bin/env bash
# Reads one generated universal file in .xls form (65,000 rows unless told) with
# `corvane-cli table` and with the pandas peer, three runs each, and prints the best wall time
# and the peak memory of each, and the bare xlrd read for reference. The peer reads the sheet
# with Debian's xlrd and builds a pandas DataFrame the way pandas' own xlrd engine does (dates to
# datetimes, errors to NaN, first row as header), then writes CSV like the table command:
# pandas.read_excel itself refuses Debian's xlrd 1.2 (it wants 2.0.1 or newer).
# Usage: bash bench/xls_bench.sh [ROWS]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
rows=${1:-65000}
build="${CORVANE_BUILD_DIR:-$here/build}"
bash "$here/scripts/build.sh" corvane-cli read_workbook >/dev/null
cli="$build/src/cli/corvane-cli"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file="$work/universal_$rows.xls"
/usr/bin/python3 "$here/bench/make_xls.py" "$file" "$rows"
echo "file: $rows rows x 31 columns, $(du -k "$file" | cut -f1) KB"

# best of three: "seconds peak_KB"
measure() {
  local best=""
  for _ in 1 2 3; do
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >"$work/out"
    read -r secs kb <"$work/time"
    if [[ -z "$best" ]] || awk -v a="$secs" -v b="${best%% *}" 'BEGIN{exit !(a<b)}'; then best="$secs $kb"; fi
  done
  echo "$best"
}

corvane=$(measure "$cli" table "$file")
corvane_lines=$(wc -l <"$work/out")
pandas=$(measure /usr/bin/python3 -c '
import sys, numpy, pandas, xlrd
book = xlrd.open_workbook(sys.argv[1], on_demand=True)
sheet = book.sheet_by_index(0)
def value(cell):
    t, v = cell.ctype, cell.value
    if t == xlrd.XL_CELL_DATE:
        return xlrd.xldate_as_datetime(v, book.datemode)
    if t in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK, xlrd.XL_CELL_ERROR):
        return numpy.nan
    if t == xlrd.XL_CELL_BOOLEAN:
        return bool(v)
    if t == xlrd.XL_CELL_NUMBER and v == int(v):
        return int(v)
    return v
rows = [[value(c) for c in sheet.row(r)] for r in range(sheet.nrows)]
pandas.DataFrame(rows[1:], columns=rows[0]).to_csv(sys.stdout, index=False)' "$file")
pandas_lines=$(wc -l <"$work/out")
read_only=$(measure "$build/bench/read_workbook" "$file" 1)
xlrd_only=$(measure /usr/bin/python3 -c '
import sys, xlrd
s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
print(s.nrows)' "$file")

printf '%-28s %10s %12s\n' "reader" "seconds" "peak MB"
row() { printf '%-28s %10s %12.1f\n' "$1" "${2%% *}" "$(awk -v k="${2##* }" 'BEGIN{print k/1024}')"; }
row "corvane-cli table" "$corvane"
row "pandas + xlrd (peer)" "$pandas"
row "read_workbook (reader only)" "$read_only"
row "xlrd open_workbook only" "$xlrd_only"
awk -v a="${corvane%% *}" -v b="${pandas%% *}" -v ma="${corvane##* }" -v mb="${pandas##* }" \
  'BEGIN{printf "corvane vs pandas: %.1fx faster, %.2f of its memory\n", b/a, ma/mb}'
[[ "$corvane_lines" == "$pandas_lines" ]] || echo "WARNING: corvane printed $corvane_lines lines, pandas $pandas_lines" >&2
