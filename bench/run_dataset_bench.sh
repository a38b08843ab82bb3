#!/usr/bin/env bash
# Loads a universal file the way the dashboard does, with corvane-cli and with two peers (pandas +
# openpyxl; R's readxl + data.table), next to the floor of inflating the sheet XML, on files from
# two writers (our generator, and openpyxl through pandas). Prints one table: wall and CPU seconds,
# peak memory and the ratios against the targets. The R peer's packages are installed here, for
# the bench only. Usage: bench/run_dataset_bench.sh [ROWS] (200000 by default; 1000000 works too)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
rows=${1:-200000}
build="${CORVANE_BUILD_DIR:-$here/build}"
bash "$here/scripts/build.sh" corvane-cli make_universal load_responsiveness >/dev/null
out="$here/bench/out"
mkdir -p "$out"
generated="$out/universal_${rows}.xlsx"
openpyxl_file="$out/universal_${rows}_openpyxl.xlsx"
[[ -f "$generated" ]] || "$build/bench/make_universal" "$generated" "$rows"
[[ -f "$openpyxl_file" ]] || /usr/bin/python3 "$here/bench/write_openpyxl.py" "$generated" "$openpyxl_file"

have_r=1
if ! Rscript -e 'library(readxl); library(data.table)' >/dev/null 2>&1; then
  echo "installing the R peer (r-cran-readxl, r-cran-data.table) for the bench..." >&2
  if ! { apt-get install -y -qq --no-install-recommends r-base-core r-cran-readxl r-cran-data.table >/dev/null 2>&1 ||
         { apt-get update -qq >/dev/null 2>&1 &&
           apt-get install -y -qq --no-install-recommends r-base-core r-cran-readxl r-cran-data.table >/dev/null 2>&1; }; }; then
    echo "the R peer could not be installed: its rows are left out" >&2
    have_r=0
  fi
fi

measure() {  # prints "wall_seconds cpu_seconds peak_kb"
  local log
  log=$(mktemp)
  /usr/bin/time -f "%e %U %S %M" -o "$log" "$@" >/dev/null
  awk '{printf "%s %.2f %s\n", $1, $2 + $3, $4}' "$log"
  rm -f "$log"
}

best() {  # best of N runs: "wall cpu peak_kb"
  local n=$1; shift
  local best_t="" best_c="" best_m=""
  for ((i = 0; i < n; i++)); do
    read -r t c m < <(measure "$@")
    if [[ -z "$best_t" ]] || awk "BEGIN{exit !($t < $best_t)}"; then best_t=$t; best_c=$c; best_m=$m; fi
  done
  echo "$best_t $best_c $best_m"
}

row() {  # name wall cpu peak_kb
  printf '%-34s %9s %9s %10.1f\n' "$1" "$2" "$3" "$(echo "$4/1024" | bc -l)"
}

bench_file() {
  local file=$1
  echo
  echo "file: $file ($(du -h "$file" | cut -f1))"
  read -r floor_t floor_c floor_m < <(best 3 bash -c "unzip -p '$file' xl/worksheets/sheet1.xml > /dev/null")
  read -r ours_t ours_c ours_m < <(best 3 "$build/src/cli/corvane-cli" dataset "$file")
  read -r peer_t peer_c peer_m < <(best 1 /usr/bin/python3 "$here/bench/peer_dataset.py" "$file")
  printf '%-34s %9s %9s %10s\n' "" "wall s" "CPU s" "peak MB"
  row "inflate floor (unzip -p)" "$floor_t" "$floor_c" "$floor_m"
  row "corvane-cli dataset" "$ours_t" "$ours_c" "$ours_m"
  row "pandas + openpyxl peer" "$peer_t" "$peer_c" "$peer_m"
  awk -v o="$ours_t" -v p="$peer_t" -v f="$floor_t" -v om="$ours_m" -v pm="$peer_m" 'BEGIN {
    printf "  time over the inflate floor: %.2fx (target <= 1.5x)\n", o / f
    printf "  speed-up over pandas: %.1fx (target >= 50x); memory %.2f of it (target <= 0.33)\n", p / o, om / pm
  }'
  if ((have_r)); then
    read -r r_t r_c r_m < <(best 1 Rscript "$here/bench/peer_dataset.R" "$file")
    row "R readxl + data.table peer" "$r_t" "$r_c" "$r_m"
    awk -v o="$ours_t" -v p="$r_t" -v om="$ours_m" -v pm="$r_m" 'BEGIN {
      printf "  speed-up over R: %.1fx (target >= 10x); memory %.2f of it (target <= 0.1)\n", p / o, om / pm
    }'
  fi
  QT_QPA_PLATFORM=offscreen "$build/bench/load_responsiveness" "$file" | sed 's/^/  window during the load: /'
}

echo "universal file, $rows rows x 31 columns"
bench_file "$generated"
bench_file "$openpyxl_file"
