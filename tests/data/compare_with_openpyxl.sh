#!/usr/bin/env bash
# Every sheet of every fixture workbook, read by corvane-cli table and by openpyxl, must match.
set -u
cli=$1
fixtures=$2
here=$(cd "$(dirname "$0")" && pwd)
status=0
for f in "$fixtures"/workbooks/*.xlsx; do
  # openpyxl leaves "_xHHHH_" escapes raw (it decodes "_x005F_" only): that fixture has tests of its own.
  case $f in *not_a_zip*|*truncated*|*string_escapes*) continue ;; esac
  header=1
  [[ $f == *row6* ]] && header=6
  sheets=$(/usr/bin/python3 -c "import openpyxl,sys; print(len(openpyxl.load_workbook(sys.argv[1]).worksheets))" "$f")
  for ((s = 0; s < sheets; s++)); do
    if ! diff <(/usr/bin/python3 "$here/openpyxl_table.py" "$f" "$s" "$header") \
              <("$cli" table "$f" --sheet "$s" --header-row "$header") >/tmp/corvane-openpyxl-diff.$$; then
      echo "DIFFERENT: $f sheet $s"
      head -n 20 /tmp/corvane-openpyxl-diff.$$
      status=1
    fi
  done
done
rm -f /tmp/corvane-openpyxl-diff.$$
exit $status
