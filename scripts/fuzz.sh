#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (clang, ASan + UBSan) in ./build-fuzz (or
# $CORVANE_FUZZ_BUILD_DIR) and runs each one for SECONDS seconds (60 when not given), as many at
# once as there are cores (CORVANE_FUZZ_JOBS), at the lowest CPU priority. Seed corpora come
# from tests/fixtures and grow in build-fuzz/corpus/<target>; whatever a target finds (crash-*, timeout-*, oom-*, leak-*) is kept
# in build-fuzz/findings/<target>/ and makes the script exit 1.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
shift || true
build="${CORVANE_FUZZ_BUILD_DIR:-$here/build-fuzz}"
targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=(fuzz_xlsx_file fuzz_xlsx_sheet fuzz_xlsx_strings fuzz_xlsx_styles fuzz_xlsx_workbook fuzz_xlsx_rels
           fuzz_xls fuzz_csv fuzz_pdf fuzz_dates)
fi

# clang and its sanitizer and libFuzzer runtimes are needed here only: they are installed on the
# first fuzzing run, not by the set-up of every build. Debian's clang only recommends its runtimes
# (libclang-rt-dev: libclang_rt.fuzzer, .asan, .ubsan), so they are named here; llvm gives
# llvm-symbolizer, which puts file and line into the stacks of a finding.
FUZZ_PACKAGES=(clang libclang-rt-dev llvm)
missing=()
for p in "${FUZZ_PACKAGES[@]}"; do
  [[ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)" == "install ok installed" ]] || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "fuzz: installing ${missing[*]}..." >&2
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  { "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/tmp/corvane-fuzz-apt.log 2>&1 ||
    { "${sudo_cmd[@]}" apt-get update -qq >>/tmp/corvane-fuzz-apt.log 2>&1 &&
      "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >>/tmp/corvane-fuzz-apt.log 2>&1; }; } ||
    { echo "fuzz: FAILED to install ${missing[*]}" >&2; tail -n 30 /tmp/corvane-fuzz-apt.log >&2; exit 1; }
fi

# Builds queue on the machine's one build lock, like scripts/build.sh.
export CCACHE_NOHASHDIR=true CCACHE_BASEDIR="$here"
(
  flock 9
  if [[ ! -f "$build/build.ninja" ]]; then
    CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCORVANE_FUZZ=ON -DCORVANE_TESTS=OFF >/dev/null
  fi
  cmake --build "$build" -- -j"$(nproc)" "${targets[@]}"
) 9>/tmp/corvane-build.lock

# Seeds: the fixtures as they are, and the parts of every xlsx fixture for the part targets.
seed() {
  local target=$1 dir="$build/corpus/$1"
  mkdir -p "$dir"
  [[ -n "$(ls -A "$dir")" ]] && return 0
  local fixtures="$here/tests/fixtures"
  case $target in
    fuzz_xlsx_file) cp "$fixtures"/workbooks/*.xlsx "$dir"/ ;;
    fuzz_xls) cp "$fixtures"/workbooks/*.xls "$dir"/ ;;
    fuzz_csv) cp "$fixtures"/csv/*.csv "$dir"/ ;;
    fuzz_pdf) cp "$fixtures"/pdf/smpc_it_sample.pdf "$fixtures"/pdf/truncated.pdf "$fixtures"/pdf/not_a_pdf.pdf "$dir"/ ;;
    fuzz_dates) cp "$here"/fuzz/seeds/dates/* "$dir"/ ;;
    fuzz_xlsx_*)
      local pattern
      case $target in
        fuzz_xlsx_sheet) pattern='xl/worksheets/sheet[0-9]*.xml' ;;
        fuzz_xlsx_strings) pattern='xl/sharedStrings.xml' ;;
        fuzz_xlsx_styles) pattern='xl/styles.xml' ;;
        fuzz_xlsx_workbook) pattern='xl/workbook.xml' ;;
        fuzz_xlsx_rels) pattern='xl/_rels/workbook.xml.rels' ;;
      esac
      local f
      for f in "$fixtures"/workbooks/*.xlsx; do
        unzip -Z1 "$f" 2>/dev/null | grep -x "$pattern" | while read -r part; do
          unzip -p "$f" "$part" > "$dir/$(basename "$f" .xlsx)_$(echo "$part" | tr '/' '_')"
        done || true
      done ;;
  esac
}

# Leaks inside libgsf on damaged containers are the library's (see fuzz/lsan.supp).
export LSAN_OPTIONS="suppressions=$here/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# One target's run; its figures and verdict go to build-fuzz/findings/<target>.log and .status.
fuzz_one() {
  local target=$1
  local findings="$build/findings/$target"
  mkdir -p "$findings"
  local dict="$here/fuzz/xml.dict"
  [[ $target == fuzz_xls ]] && dict="$here/fuzz/biff.dict"
  local dict_opt=(-dict="$dict")
  [[ $target == fuzz_dates || $target == fuzz_pdf ]] && dict_opt=()
  local max_len=65536
  [[ $target == fuzz_pdf || $target == fuzz_xlsx_file ]] && max_len=131072
  if nice -n 19 "$build/fuzz/$target" "$build/corpus/$target" "${dict_opt[@]}" \
      -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$findings/" -print_final_stats=1 \
      >"$build/findings/$target.log" 2>&1; then
    echo ok >"$build/findings/$target.status"
  else
    echo found >"$build/findings/$target.status"
  fi
}

# As many targets at once as the machine has cores (CORVANE_FUZZ_JOBS to choose).
jobs=${CORVANE_FUZZ_JOBS:-$(nproc)}
running=0
for target in "${targets[@]}"; do
  seed "$target"
  rm -f "$build/findings/$target.status"
  echo "fuzz: $target for ${seconds}s"
  fuzz_one "$target" &
  running=$((running + 1))
  if ((running >= jobs)); then
    wait -n || true
    running=$((running - 1))
  fi
done
wait
status=0
for target in "${targets[@]}"; do
  if [[ "$(cat "$build/findings/$target.status" 2>/dev/null)" != ok ]]; then
    echo "fuzz: $target FOUND something: see $build/findings/$target and $build/findings/$target.log" >&2
    status=1
  fi
  echo "  $target: $(grep -E "^stat::number_of_executed_units" "$build/findings/$target.log" | awk '{print $2}') runs," \
       "peak $(grep -E "^stat::peak_rss_mb" "$build/findings/$target.log" | awk '{print $2}') MB"
done
exit $status
