#!/usr/bin/env bash
# Builds Gatevane, registers the browser helper in the private Wine prefix and starts the
# configuration program. Where 32-bit Wine runs (or with GV_ARCH=i686) that is the shipped 32-bit
# program in a 32-bit prefix with gatevane.dll registered; elsewhere (or with GV_ARCH=x86_64) the
# 64-bit build in a 64-bit prefix, with the 64-bit library registered in the 64-bit view and the
# shipped 32-bit one in the 32-bit view when 32-bit Wine runs. Without a display it runs under
# Xvfb, saves a screenshot of the main window to a file whose path it prints, and ends the program.
set -euo pipefail
. "$(dirname "$0")/common.sh"
bash "$GV_ROOT/scripts/setup.sh"
gv_env
cmake --build "$GV_BUILD" -j "$(gv_jobs)"
lib32=
if [ "$GV_SIZE" = i686 ]; then
    lib32=$GV_BUILD/out/gatevane.dll
elif gv_runs_wine32; then
    cmake --build "$GV_TREES/i686" -j "$(gv_jobs)" --target gatevane
    lib32=$GV_TREES/i686/out/gatevane.dll
fi
had_display=${DISPLAY:-}
trap gv_session_stop EXIT
gv_session_start

clsid='HKCR\CLSID\{49E0E0F0-5C30-11D4-945D-000000000000}\InprocServer32'
# Registers a library with the regsvr32 of its size ($1: the prefix's path of that regsvr32) and
# shows what the view of that size names.
register() {
    local regsvr32=$1 dll=$2 view=$3
    "$GV_WINE" "$regsvr32" /s "$dll"
    echo "run: registered $dll in the Wine prefix $WINEPREFIX"
    "$GV_WINE" reg query "$clsid" "/reg:$view" 2>/dev/null | tr -d '\r' | sed -n '/REG_SZ/p'
}
if [ "$GV_SIZE" = i686 ]; then
    register 'C:\windows\system32\regsvr32.exe' "$lib32" 32
else
    register 'C:\windows\system32\regsvr32.exe' "$GV_BUILD/out/gatevane.dll" 64
    if [ -n "$lib32" ]; then
        register 'C:\windows\syswow64\regsvr32.exe' "$lib32" 32
    else
        echo "run: the 32-bit gatevane.dll is not registered: this machine cannot run 32-bit Wine"
    fi
fi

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
