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
# The fuzz targets run only when asked (CORVANE_FUZZ_SECONDS=60: each target for 60 seconds):
# their clang build and ten runs take about 12 minutes of the 30 a cold CI run may use.
if [[ -n "${CORVANE_FUZZ_SECONDS:-}" ]]; then
  bash "$here/scripts/fuzz.sh" "$CORVANE_FUZZ_SECONDS"
fi
exec dbus-run-session -- bash -c 'echo "" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
  ctest --output-on-failure -j"$(nproc)"'
