#!/usr/bin/env bash
# Installs what is missing, builds, and starts the suite. Arguments go to the program.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$here/scripts/setup.sh"
bash "$here/scripts/build.sh" corvane
build="${CORVANE_BUILD_DIR:-$here/build}"
exec "$build/src/app/corvane" "$@"
