#!/usr/bin/env bash
# How long every interactive page the suite writes takes to open and draw in headless Chromium,
# for universal files of 500, 5,000 and 20,000 patients made by bench/make_universal (about 12.5
# dispensings a patient), and the ADR pages for as many terms and reports. For each page: its
# size, the time and peak memory of writing it, the time from opening it to a drawn plot, and one
# zoom and one pan redraw (tests/support/page_probe.py says what is measured).
#
#   bash bench/page_open.sh [PATIENTS...]        (500 5000 20000 by default)
# Settings: CORVANE_PAGE_TIMEOUT (seconds a page may take, 180 by default), CORVANE_BENCH_DIR
# (where the files go, a temporary folder by default), CORVANE_CLI (a corvane-cli to measure
# instead of this checkout's).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${CORVANE_BUILD_DIR:-$here/build}"
bash "$here/scripts/build.sh" corvane-cli make_universal >/dev/null
cli="${CORVANE_CLI:-$build/src/cli/corvane-cli}"
timeout="${CORVANE_PAGE_TIMEOUT:-180}"
work="${CORVANE_BENCH_DIR:-$(mktemp -d)}"
mkdir -p "$work"
sizes=("$@")
((${#sizes[@]})) || sizes=(500 5000 20000)

# An ADR summary of N terms and a line listing of N reports (headings on row 6), as CSV.
make_adr_inputs() {
  /usr/bin/python3 - "$1" "$2" "$3" <<'EOF'
import csv, sys
n, summary, listing = int(sys.argv[1]), sys.argv[2], sys.argv[3]
with open(summary, "w", newline="", encoding="utf-8") as f:
    w = csv.writer(f)
    w.writerow(["ADR (PT)", "Serious", "Non Serious", "Grand total"])
    for i in range(n):
        s, ns = (i * 7) % 50, (i * 13) % 90
        w.writerow([f"Reazione {i}", s, ns, s + ns])
    w.writerow(["Grand total", "", "", ""])
with open(listing, "w", newline="", encoding="utf-8") as f:
    w = csv.writer(f)
    for _ in range(5):
        w.writerow([""])
    w.writerow(["codice rnf", "data inserimento", "tipo segnalazione", "età", "sesso", "reazione avversa",
                "farmaco", "decesso"])
    for i in range(n):
        reactions = f"Cefalea\nNausea (G) 01/2024" if i % 3 == 0 else "Orticaria"
        drugs = "(S) FANTASIMAB;\n(C) AMOXICILLINA" if i % 2 else "(S) INVENTINIB"
        w.writerow([f"{1000000 + i}", f"{1 + i % 28:02d}/{1 + i % 12:02d}/2024", "Spontanea", 20 + i % 60,
                    "MF"[i % 2], reactions, drugs, "No"])
EOF
}

# One page: write it (time and peak memory), open it, print one line.
measure() {
  local name=$1 patients=$2 page=$3
  shift 3
  local t0 t1 peak
  t0=$(date +%s.%N)
  peak=$(/usr/bin/time -f "%M" "$@" 2>&1 >"$work/last.json" | tail -n1)
  t1=$(date +%s.%N)
  local probe
  probe=$(/usr/bin/python3 "$here/tests/support/page_probe.py" "$page" --timeout "$timeout")
  /usr/bin/python3 - "$name" "$patients" "$page" "$t0" "$t1" "$peak" "$probe" "$timeout" <<'EOF'
import json, os, sys
name, patients, page, t0, t1, peak, probe, timeout = sys.argv[1:]
p = json.loads(probe)
mb = os.path.getsize(page) / 1e6
if p.get("timeout"):
    drawn = f"not drawn after {timeout} s"
elif p.get("errors"):
    drawn = "ERROR " + "; ".join(p["errors"])[:60]
else:
    drawn = f"{p['drawn_ms'] / 1000:.2f} s"
zoom = f"{p['zoom_ms']} ms" if "zoom_ms" in p else "-"
pan = f"{p['pan_ms']} ms" if "pan_ms" in p else "-"
print(f"{name:<22} {patients:>8} {mb:>9.1f} {float(t1) - float(t0):>8.2f} {int(peak) / 1024:>9.0f} {drawn:>24} {zoom:>8} {pan:>8}")
EOF
}

printf '%-22s %8s %9s %8s %9s %24s %8s %8s\n' page patients "size MB" "write s" "write MB" "drawn" zoom pan
for n in "${sizes[@]}"; do
  u="$work/universal_$n.xlsx"
  [[ -f "$u" ]] || "$build/bench/make_universal" "$u" $((n * 25 / 2)) 7 >/dev/null
  measure "curve" "$n" "$work/curve_$n.html" "$cli" curve "$u" --html "$work/curve_$n.html"
  echo "  ($(/usr/bin/python3 -c 'import json,sys; r=json.load(open(sys.argv[1])); print(r["patients"], "patients,", r["segments"], "segments")' "$work/last.json"))"
  patients=$n
  measure "timeline" "$patients" "$work/timeline_$n.html" "$cli" timeline "$u" --html "$work/timeline_$n.html"
  measure "timeline --by-pdd" "$patients" "$work/timeline_pdd_$n.html" "$cli" timeline "$u" --by-pdd --html "$work/timeline_pdd_$n.html"
  measure "adherence" "$patients" "$work/adherence_$n.html" "$cli" adherence "$u" --html "$work/adherence_$n.html"
  measure "cohort yearly" "$patients" "$work/yearly_$n.html" "$cli" cohort "$u" --html-yearly "$work/yearly_$n.html"
  measure "cohort distribution" "$patients" "$work/distribution_$n.html" "$cli" cohort "$u" --html-distribution "$work/distribution_$n.html"
  make_adr_inputs "$n" "$work/adr_$n.csv" "$work/adr_pt_$n.csv"
  measure "adr" "$n terms" "$work/adr_$n.html" "$cli" adr "$work/adr_$n.csv" --html "$work/adr_$n.html"
  measure "adr-pt" "$n reports" "$work/adr_pt_$n.html" "$cli" adr-pt "$work/adr_pt_$n.csv" --html "$work/adr_pt_$n.html"
done
echo "files in $work"
