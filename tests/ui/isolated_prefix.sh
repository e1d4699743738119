#!/usr/bin/env bash
# Runs one Windows program under Wine in a throwaway prefix: its own copy of the build prefix's
# registry over the same drive C. Tests that start gatevane.exe in a mode (which resets users,
# deletes the machine's keys and registers the library) use it, so the tests running beside
# them in the shared prefix never see those changes.
# Usage: isolated_prefix.sh <prefix to copy> <wine> <program> [arguments...]
set -u
source_prefix=$1
wine=$2
shift 2
prefix=$(mktemp -d "${source_prefix%/}.isolated.XXXXXX")
cp "$source_prefix"/*.reg "$source_prefix"/.update-timestamp "$prefix"/
ln -s "$source_prefix/drive_c" "$prefix/drive_c"
mkdir "$prefix/dosdevices"
ln -s ../drive_c "$prefix/dosdevices/c:"
ln -s / "$prefix/dosdevices/z:"
export WINEPREFIX=$prefix
# Wine's services start detached from the test's output (ctest would wait for their pipes).
"$wine" reg query 'HKCU\Software\Wine' >/dev/null 2>&1 </dev/null || true
"$wine" "$@"
rc=$?
/usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
/usr/lib/wine/wineserver -w >/dev/null 2>&1 || true
rm -rf "$prefix"
exit $rc
