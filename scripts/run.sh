#!/usr/bin/env bash
# Builds Gatevane, registers the browser helper in the private Wine prefix and says so.
set -euo pipefail
. "$(dirname "$0")/common.sh"
bash "$GV_ROOT/scripts/setup.sh"
gv_env
cmake --build "$GV_BUILD" -j "$(gv_jobs)"
trap gv_session_stop EXIT
gv_session_start
dll="$GV_BUILD/out/gatevane.dll"
"$GV_WINE" regsvr32 /s "$dll"
echo "run: registered $dll in the Wine prefix $WINEPREFIX"
"$GV_WINE" reg query 'HKCR\CLSID\{49E0E0F0-5C30-11D4-945D-000000000000}\InprocServer32' 2>/dev/null | tr -d '\r' | sed -n '/REG_SZ/p'
