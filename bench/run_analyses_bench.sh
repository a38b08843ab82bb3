#!/usr/bin/env bash
# The adherence and cohort analyses end to end (read included) on a generated universal file,
# with corvane-cli and with the pandas + openpyxl peer doing the same computation on the same
# file. Prints times, peak memory and ratios. Usage: bench/run_analyses_bench.sh [ROWS] (200000)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
rows=${1:-200000}
build="${CORVANE_BUILD_DIR:-$here/build}"
bash "$here/scripts/build.sh" corvane-cli make_universal >/dev/null
out="$here/bench/out"
mkdir -p "$out"
file="$out/universal_${rows}.xlsx"
[[ -f "$file" ]] || "$build/bench/make_universal" "$file" "$rows"

source "$here/bench/measure.sh"

echo "file: $file ($rows rows x 31 columns, $(du -h "$file" | cut -f1))"
printf '%-12s %12s %10s %12s %10s %10s %10s\n' "analysis" "ours s" "ours MB" "peer s" "peer MB" "speed-up" "memory"
for analysis in adherence cohort; do
  read -r ours_t ours_m < <(best 3 "$build/src/cli/corvane-cli" "$analysis" "$file")
  read -r peer_t peer_m < <(best 1 /usr/bin/python3 "$here/bench/peer_analyses.py" "$analysis" "$file")
  awk -v a="$analysis" -v ot="$ours_t" -v om="$ours_m" -v pt="$peer_t" -v pm="$peer_m" 'BEGIN {
    printf "%-12s %12.2f %10.1f %12.2f %10.1f %9.1fx %9.2f\n", a, ot, om / 1024, pt, pm / 1024, pt / ot, om / pm
  }'
done
echo "speed-up: peer time / ours; memory: our peak / the peer's"
