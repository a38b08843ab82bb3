#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Each phase's time goes to standard error at the end (where a slow CI run spends its minutes).
phases=()
phase() { phases+=("$1 $((SECONDS - mark)) s"); mark=$SECONDS; }
mark=$SECONDS
bash "$here/scripts/setup.sh"
phase set-up
bash "$here/scripts/build.sh"
phase build
build="${CORVANE_BUILD_DIR:-$here/build}"
export QT_QPA_PLATFORM=offscreen
cd "$build"
# A private session bus and an unlocked keyring for the credential-store tests.
status=0
dbus-run-session -- bash -c 'echo "" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
  ctest --output-on-failure -j"$(nproc)"' || status=$?
phase tests
# Then every fuzz target briefly, two at a time: CORVANE_FUZZ_SECONDS each (60 by default, 0 to
# skip); scripts/fuzz.sh says where a finding is kept.
seconds=${CORVANE_FUZZ_SECONDS:-60}
if ((seconds > 0)); then
  bash "$here/scripts/fuzz.sh" "$seconds" || status=1
  phase fuzzing
fi
(IFS=';' && echo "test.sh: ${phases[*]}" >&2)
exit $status
