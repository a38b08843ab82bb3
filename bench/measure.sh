# Timing helpers for the bench scripts (sourced): measure CMD... prints "seconds peak_kb" of one
# run; best N CMD... the fastest of N runs.
measure() {
  local log
  log=$(mktemp)
  /usr/bin/time -f "%e %M" -o "$log" "$@" >/dev/null
  cat "$log"
  rm -f "$log"
}

best() {
  local n=$1; shift
  local best_t="" best_m=""
  for ((i = 0; i < n; i++)); do
    read -r t m < <(measure "$@")
    if [[ -z "$best_t" ]] || awk "BEGIN{exit !($t < $best_t)}"; then best_t=$t; best_m=$m; fi
  done
  echo "$best_t $best_m"
}
