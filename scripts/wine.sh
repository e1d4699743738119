#!/usr/bin/env bash
# Runs one command in the test tree's Wine session, e.g. scripts/wine.sh regedit /E out.reg HKCU\\Software
set -euo pipefail
. "$(dirname "$0")/common.sh"
gv_env
trap gv_session_stop EXIT
gv_session_start
"$GV_WINE" "$@"
