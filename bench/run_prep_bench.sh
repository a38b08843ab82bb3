#!/usr/bin/env bash
# The data-preparation benchmark: corvane-cli group on raw dispensing rows, and corvane-cli
# consolidate joining Table 1 with Table 2 then grouping, against the pandas + openpyxl peer on
# the same files. Prints times, peak memory and ratios.
# Usage: bench/run_prep_bench.sh [ROWS] [KEYS] (500000 and 50000 by default)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
rows=${1:-500000}
keys=${2:-50000}
build="${CORVANE_BUILD_DIR:-$here/build}"
bash "$here/scripts/build.sh" corvane-cli make_prep_tables >/dev/null
out="$here/bench/out/prep_${rows}_${keys}"
mkdir -p "$out"
[[ -f "$out/table2.xlsx" ]] || "$build/bench/make_prep_tables" "$out" "$rows" "$keys"
cli="$build/src/cli/corvane-cli"

measure() {  # prints "seconds peak_kb"
  local log
  log=$(mktemp)
  /usr/bin/time -f "%e %M" -o "$log" "$@" >/dev/null
  cat "$log"
  rm -f "$log"
}

report() {  # name ours_t ours_kb peer_t peer_kb
  printf '%-34s %8s s %8.1f MB\n' "$1 corvane-cli" "$2" "$(echo "$3/1024" | bc -l)"
  printf '%-34s %8s s %8.1f MB\n' "$1 pandas + openpyxl" "$4" "$(echo "$5/1024" | bc -l)"
  awk -v o="$2" -v p="$4" -v om="$3" -v pm="$5" \
    'BEGIN { printf "  speed-up %.1fx, memory %.2f of the peer\n", p / o, om / pm }'
}

echo "raw dispensing: $rows rows x 7 columns ($(du -h "$out/raw_dispensing.xlsx" | cut -f1)); Table 1: $rows rows, Table 2: $keys keys"
read -r g_t g_m < <(measure "$cli" group "$out/raw_dispensing.xlsx" --group code,dos --max ddn,sex,drug_id --sum mg)
read -r pg_t pg_m < <(measure /usr/bin/python3 "$here/bench/peer_prep.py" group "$out/raw_dispensing.xlsx")
report "group" "$g_t" "$g_m" "$pg_t" "$pg_m"
read -r c_t c_m < <(measure "$cli" consolidate "$out/table1.xlsx" "$out/table2.xlsx" --key1 cod --key2 key \
  --group cod --extremes "Data inizio" --sum mg --unique reparto --multi categoria)
read -r pc_t pc_m < <(measure /usr/bin/python3 "$here/bench/peer_prep.py" consolidate "$out/table1.xlsx" "$out/table2.xlsx")
report "join + consolidate" "$c_t" "$c_m" "$pc_t" "$pc_m"
