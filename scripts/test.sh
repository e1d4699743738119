#!/usr/bin/env bash
# Builds everything and runs every test under Wine. Extra arguments go to ctest (e.g. -R name).
set -euo pipefail
. "$(dirname "$0")/common.sh"
bash "$GV_ROOT/scripts/setup.sh"
gv_env
cmake --build "$GV_BUILD" -j "$(gv_jobs)"
if [ "$GV_ARCH" != i686 ]; then
    cmake --build "$GV_ROOT/build/i686" -j "$(gv_jobs)"
fi
trap gv_session_stop EXIT
gv_session_start
ctest --test-dir "$GV_BUILD" --output-on-failure -j "$(gv_jobs)" "$@"
