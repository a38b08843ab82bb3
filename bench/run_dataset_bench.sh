#!/usr/bin/env bash
# Loads a generated universal file the way the dashboard does, with corvane-cli and with the
# pandas + openpyxl peer, next to the floor of inflating the sheet XML. Prints times, peak
# memory and ratios. Usage: bench/run_dataset_bench.sh [ROWS] (200000 by default)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
rows=${1:-200000}
build="${CORVANE_BUILD_DIR:-$here/build}"
bash "$here/scripts/build.sh" corvane-cli make_universal >/dev/null
out="$here/bench/out"
mkdir -p "$out"
file="$out/universal_${rows}.xlsx"
[[ -f "$file" ]] || "$build/bench/make_universal" "$file" "$rows"

measure() {  # prints "seconds peak_kb"
  local log
  log=$(mktemp)
  /usr/bin/time -f "%e %M" -o "$log" "$@" >/dev/null
  cat "$log"
  rm -f "$log"
}

best() {  # best of N runs: "seconds peak_kb"
  local n=$1; shift
  local best_t="" best_m=""
  for ((i = 0; i < n; i++)); do
    read -r t m < <(measure "$@")
    if [[ -z "$best_t" ]] || awk "BEGIN{exit !($t < $best_t)}"; then best_t=$t; best_m=$m; fi
  done
  echo "$best_t $best_m"
}

echo "file: $file ($rows rows x 31 columns, $(du -h "$file" | cut -f1))"
read -r floor_t floor_m < <(best 3 bash -c "unzip -p '$file' xl/worksheets/sheet1.xml > /dev/null")
read -r ours_t ours_m < <(best 3 "$build/src/cli/corvane-cli" dataset "$file")
read -r peer_t peer_m < <(best 1 /usr/bin/python3 "$here/bench/peer_dataset.py" "$file")

printf '%-28s %10s %12s\n' "" "seconds" "peak MB"
printf '%-28s %10s %12.1f\n' "inflate floor (unzip -p)" "$floor_t" "$(echo "$floor_m/1024" | bc -l)"
printf '%-28s %10s %12.1f\n' "corvane-cli dataset" "$ours_t" "$(echo "$ours_m/1024" | bc -l)"
printf '%-28s %10s %12.1f\n' "pandas + openpyxl peer" "$peer_t" "$(echo "$peer_m/1024" | bc -l)"
awk -v o="$ours_t" -v p="$peer_t" -v f="$floor_t" -v om="$ours_m" -v pm="$peer_m" 'BEGIN {
  printf "speed-up over the peer: %.1fx (target >= 50x)\n", p / o
  printf "time over the inflate floor: %.2fx (target <= 1.5x)\n", o / f
  printf "memory against the peer: %.2f of it (target <= 0.33)\n", om / pm
}'
