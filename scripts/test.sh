#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$here/scripts/setup.sh"
bash "$here/scripts/build.sh"
build="${CORVANE_BUILD_DIR:-$here/build}"
export QT_QPA_PLATFORM=offscreen
cd "$build"
# A private session bus and an unlocked keyring for the credential-store tests.
status=0
dbus-run-session -- bash -c 'echo "" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
  ctest --output-on-failure -j"$(nproc)"' || status=$?
# Then every fuzz target briefly, two at a time: CORVANE_FUZZ_SECONDS each (60 by default, 0 to
# skip); scripts/fuzz.sh says where a finding is kept.
seconds=${CORVANE_FUZZ_SECONDS:-60}
if ((seconds > 0)); then
  bash "$here/scripts/fuzz.sh" "$seconds" || status=1
fi
exit $status
