#!/usr/bin/env bash
# Every sheet of every .xls fixture, and of the larger workbooks made afresh here, read by
# corvane-cli table and by xlrd, must match; and the dashboard figures of the universal file are
# the same from its .xls and its .xlsx twin.
set -u
cli=$1
fixtures=$2
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
/usr/bin/python3 "$fixtures/workbooks/make_xls_fixtures.py" --large "$tmp" || status=1
for f in "$fixtures"/workbooks/*.xls "$tmp"/*.xls; do
  case $f in *truncated*) continue ;; esac
  sheets=$(/usr/bin/python3 -c "import xlrd,sys; print(xlrd.open_workbook(sys.argv[1]).nsheets)" "$f")
  for ((s = 0; s < sheets; s++)); do
    if ! diff <(/usr/bin/python3 "$here/xlrd_table.py" "$f" "$s" 1) <("$cli" table "$f" --sheet "$s") >"$tmp/diff"; then
      echo "DIFFERENT: $f sheet $s"
      head -n 20 "$tmp/diff"
      status=1
    fi
  done
done
"$cli" dataset "$fixtures/workbooks/universal_lo.xls" >"$tmp/xls.json" &&
  "$cli" dataset "$fixtures/workbooks/universal_lo_filled.xlsx" >"$tmp/xlsx.json" || status=1
if ! cmp -s "$tmp/xls.json" "$tmp/xlsx.json"; then
  echo "DIFFERENT: corvane-cli dataset on universal_lo.xls and universal_lo_filled.xlsx"
  diff "$tmp/xls.json" "$tmp/xlsx.json" | head -n 20
  status=1
fi
exit $status
