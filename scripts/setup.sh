#!/usr/bin/env bash
# Installs what is missing on a Debian machine (as root), configures the build trees of both sizes
# and creates the private Wine prefix of each size this machine runs. Idempotent and quick when
# everything is there.
set -euo pipefail
. "$(dirname "$0")/common.sh"

need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
for p in cmake g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 \
         xvfb xauth googletest imagemagick x11-utils; do
    have "$p" || need+=("$p")
done
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
    need+=(wine32:i386)
elif ! have wine32:i386; then
    need+=(wine32:i386)
fi
if [ ${#need[@]} -gt 0 ]; then
    echo "setup: installing ${need[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq >/dev/null
    apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

# Both trees, whatever GV_ARCH says: the i686 tree's shipped set takes its 64-bit library from
# the x86_64 tree.
for size in x86_64 i686; do
    gv_configure "$GV_TREES/$size" "$size"
done

# A prefix for each size this machine can run.
sizes=$(gv_sizes)
for size in $sizes; do
    if [ "$size" = i686 ] && ! gv_runs_wine32; then
        continue
    fi
    gv_env "$size"
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "setup: creating the Wine prefix $WINEPREFIX ($WINEARCH)"
        mkdir -p "$WINEPREFIX"
        "$GV_WINE" wineboot -i >/dev/null 2>&1 || true
        # Let the first boot finish (RpcSs) before anything uses COM.
        /usr/lib/wine/wineserver -w
        # Unmanaged windows: closing a managed window under Xvfb costs seconds each.
        "$GV_WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
        /usr/lib/wine/wineserver -w
    fi
    # A crash in a test prints its backtrace and ends the process: the crash dialog would keep it
    # waiting until ctest's time-out, and hide where it crashed.
    if ! grep -q '"ShowCrashDialog"=dword:00000000' "$WINEPREFIX/user.reg" 2>/dev/null; then
        "$GV_WINE" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
        /usr/lib/wine/wineserver -w
    fi
done
