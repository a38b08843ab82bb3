#!/usr/bin/env bash
# Configures and builds Corvane in ./build (or $CORVANE_BUILD_DIR). Builds never overlap on this
# machine: they queue on one lock. Extra arguments are build targets.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${CORVANE_BUILD_DIR:-$here/build}"
# Cache hits across checkouts in other folders (a clean clone builds from the cache too).
export CCACHE_NOHASHDIR=true CCACHE_BASEDIR="$here"
# Precompiled headers are cacheable when ccache may ignore their timestamps.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
exec 9>/tmp/corvane-build.lock
flock 9
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${CORVANE_BUILD_TYPE:-Release}" >/dev/null
fi
if (($#)); then
  cmake --build "$build" -- -j"$(nproc)" "$@"
else
  cmake --build "$build" -- -j"$(nproc)"
fi
