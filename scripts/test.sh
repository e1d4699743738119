#!/usr/bin/env bash
# Builds everything and runs every test under Wine. Extra arguments go to ctest (e.g. -R name).
# GV_BUILD_DIR picks another build tree; GV_TARGETS="t1 t2" builds only those targets of the
# test tree (and skips the 32-bit tree), for quick runs while working.
set -euo pipefail
. "$(dirname "$0")/common.sh"
bash "$GV_ROOT/scripts/setup.sh"
gv_env
if [ -n "${GV_TARGETS:-}" ]; then
    # shellcheck disable=SC2086
    cmake --build "$GV_BUILD" -j "$(gv_jobs)" --target $GV_TARGETS
else
    cmake --build "$GV_BUILD" -j "$(gv_jobs)"
    if [ "$GV_SHIP_BUILD" != "$GV_BUILD" ]; then
        cmake --build "$GV_SHIP_BUILD" -j "$(gv_jobs)"
    fi
fi
trap gv_session_stop EXIT
gv_session_start
ctest --test-dir "$GV_BUILD" --output-on-failure -j "$(gv_jobs)" "$@"
