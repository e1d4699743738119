#!/usr/bin/env bash
# Builds Gatevane, registers the browser helper in the private Wine prefix and starts the
# configuration program. Without a display it runs under Xvfb, saves a screenshot of the main
# window to a file whose path it prints, and ends the program.
set -euo pipefail
. "$(dirname "$0")/common.sh"
bash "$GV_ROOT/scripts/setup.sh"
gv_env
cmake --build "$GV_BUILD" -j "$(gv_jobs)"
had_display=${DISPLAY:-}
trap gv_session_stop EXIT
gv_session_start
dll="$GV_BUILD/out/gatevane.dll"
"$GV_WINE" regsvr32 /s "$dll"
echo "run: registered $dll in the Wine prefix $WINEPREFIX"
"$GV_WINE" reg query 'HKCR\CLSID\{49E0E0F0-5C30-11D4-945D-000000000000}\InprocServer32' 2>/dev/null | tr -d '\r' | sed -n '/REG_SZ/p'

exe="$GV_BUILD/out/gatevane.exe"
if [ -n "$had_display" ]; then
    echo "run: starting $exe"
    "$GV_WINE" "$exe"
    exit 0
fi
"$GV_WINE" "$exe" >/dev/null 2>&1 </dev/null &
pid=$!
win=
for _ in $(seq 1 120); do
    win=$(xwininfo -root -tree 2>/dev/null | awk '/"Gatevane": \("gatevane.exe"/ {print $1; exit}')
    [ -n "$win" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
done
if [ -z "$win" ]; then
    echo "run: the main window of gatevane.exe did not appear" >&2
    kill "$pid" 2>/dev/null || true
    exit 1
fi
sleep 2  # let the first page finish drawing
shot="$GV_BUILD/artifacts/run-mainwin.png"
mkdir -p "$(dirname "$shot")"
import -window "$win" "$shot"
echo "run: screenshot of the main window: $shot"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
