# Shared by the set-up, test and run scripts: paths, the sizes this machine builds and runs, and
# the Wine session (persistent wineserver, Xvfb when there is no display). Source it, do not run it.
GV_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The build trees of both sizes lie side by side: build/i686 (the shipped program and 32-bit
# library, with its tests; out/ holds the whole shipped set with x64/gatevane.dll) and build/x86_64
# (the 64-bit library, with the same tests at 64 bits). GV_BUILD_DIR moves the folder that holds them.
GV_TREES=${GV_BUILD_DIR:-$GV_ROOT/build}
case "$GV_TREES" in /*) ;; *) GV_TREES=$GV_ROOT/$GV_TREES ;; esac

# 32-bit Wine needs a kernel that runs i386 Linux code. Some virtual machines switch IA-32
# emulation off, and wine32 then fails with "Exec format error".
gv_runs_wine32() {
    [ -x /usr/lib/wine/wine ] && /usr/lib/wine/wine --version >/dev/null 2>&1
}

# The sizes a command works on, in build order (the i686 tree takes its 64-bit library from the
# x86_64 tree): GV_ARCH alone when set, else both.
gv_sizes() {
    case "${GV_ARCH:-}" in
        "") echo "x86_64 i686" ;;
        i686 | x86_64) echo "$GV_ARCH" ;;
        *) echo "GV_ARCH must be i686 or x86_64, not '$GV_ARCH'" >&2; return 1 ;;
    esac
}

# The one size a command that runs a single program uses: GV_ARCH when set, else i686 where
# 32-bit Wine runs and x86_64 elsewhere.
gv_run_size() {
    if [ -n "${GV_ARCH:-}" ]; then
        gv_sizes
    elif gv_runs_wine32; then
        echo i686
    else
        echo x86_64
    fi
}

# Sets the environment of one size ($1, default gv_run_size): its tree, its Wine and its prefix
# (win32 for i686, win64 for x86_64).
gv_env() {
    GV_SIZE=${1:-$(gv_run_size)}
    if [ "$GV_SIZE" = i686 ]; then
        GV_WINE=/usr/lib/wine/wine
        export WINEARCH=win32
    else
        GV_WINE=/usr/lib/wine/wine64
        export WINEARCH=win64
    fi
    GV_BUILD=$GV_TREES/$GV_SIZE
    export WINEPREFIX=$GV_BUILD/wineprefix
    export WINEDEBUG=-all
    # No Mono or Gecko installer prompts in a fresh prefix.
    export WINEDLLOVERRIDES="mscoree,mshtml="
    export GV_SIZE GV_WINE GV_BUILD
}

# Starts Xvfb when there is no display.
gv_display_start() {
    if [ -z "${DISPLAY:-}" ]; then
        # Xvfb picks a free display itself and writes its number: sessions started side by side
        # never race for one number.
        local numfile i
        numfile=$(mktemp)
        Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$numfile" >/dev/null 2>&1 &
        GV_XVFB_PID=$!
        for i in $(seq 1 100); do [ -s "$numfile" ] && break; sleep 0.1; done
        export DISPLAY=:$(tr -dc '0-9' <"$numfile")
        rm -f "$numfile"
    fi
}

gv_display_stop() {
    if [ -n "${GV_XVFB_PID:-}" ]; then
        kill "$GV_XVFB_PID" 2>/dev/null || true
        wait "$GV_XVFB_PID" 2>/dev/null || true
        GV_XVFB_PID=
    fi
}

# A persistent wineserver for the prefix of the current size.
gv_wineserver_start() {
    /usr/lib/wine/wineserver -p >/dev/null 2>&1 || true
    # Start Wine's services now, detached from our output: a test that started them would hand
    # them its pipes, and ctest would wait for those pipes until the test times out.
    "$GV_WINE" reg query 'HKCU\Software\Wine' >/dev/null 2>&1 </dev/null || true
}

gv_wineserver_stop() {
    /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
}

gv_session_start() {
    gv_display_start
    gv_wineserver_start
}

gv_session_stop() {
    gv_wineserver_stop
    gv_display_stop
}

# Configures a tree when it is not yet: $1 build dir, $2 arch, then extra cmake arguments.
gv_configure() {
    local dir=$1 arch=$2
    shift 2
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S "$GV_ROOT" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$GV_ROOT/cmake/toolchain-mingw.cmake" \
            -DGV_ARCH="$arch" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
    fi
}

gv_jobs() { nproc 2>/dev/null || echo 2; }
