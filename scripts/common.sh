# Shared by the set-up, test and run scripts: paths, the Wine flavour this machine can run, and
# the Wine session (persistent wineserver, Xvfb when there is no display). Source it, do not run it.
GV_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# 32-bit Wine needs a kernel that runs i386 Linux code. Where it cannot (some virtual machines
# switch IA-32 emulation off), the tests run a 64-bit build of the same sources under 64-bit Wine;
# the shipped 32-bit binaries are built either way.
gv_detect_arch() {
    if [ -n "${GV_ARCH:-}" ]; then return; fi
    if [ -x /usr/lib/wine/wine ] && /usr/lib/wine/wine --version >/dev/null 2>&1; then
        GV_ARCH=i686
    else
        GV_ARCH=x86_64
    fi
}

gv_env() {
    gv_detect_arch
    if [ "$GV_ARCH" = i686 ]; then
        GV_WINE=/usr/lib/wine/wine
        export WINEARCH=win32
    else
        GV_WINE=/usr/lib/wine/wine64
        export WINEARCH=win64
    fi
    GV_BUILD=${GV_BUILD_DIR:-$GV_ROOT/build/$GV_ARCH}
    case "$GV_BUILD" in /*) ;; *) GV_BUILD=$GV_ROOT/$GV_BUILD ;; esac
    # The 32-bit tree of the shipped binaries (the test tree itself where the tests run 32-bit).
    if [ "$GV_ARCH" = i686 ]; then
        GV_SHIP_BUILD=$GV_BUILD
    elif [ -n "${GV_BUILD_DIR:-}" ]; then
        GV_SHIP_BUILD=$GV_BUILD-i686
    else
        GV_SHIP_BUILD=$GV_ROOT/build/i686
    fi
    export WINEPREFIX=$GV_BUILD/wineprefix
    export WINEDEBUG=-all
    # No Mono or Gecko installer prompts in a fresh prefix.
    export WINEDLLOVERRIDES="mscoree,mshtml="
    export GV_ARCH GV_WINE GV_BUILD GV_SHIP_BUILD
}

# Starts Xvfb when there is no display, and a persistent wineserver for this prefix.
gv_session_start() {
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
    /usr/lib/wine/wineserver -p >/dev/null 2>&1 || true
    # Start Wine's services now, detached from our output: a test that started them would hand
    # them its pipes, and ctest would wait for those pipes until the test times out.
    "$GV_WINE" reg query 'HKCU\Software\Wine' >/dev/null 2>&1 </dev/null || true
}

gv_session_stop() {
    /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
    if [ -n "${GV_XVFB_PID:-}" ]; then
        kill "$GV_XVFB_PID" 2>/dev/null || true
        wait "$GV_XVFB_PID" 2>/dev/null || true
    fi
}

# Configures and builds a tree: $1 build dir, $2 arch, then extra cmake arguments.
gv_configure() {
    local dir=$1 arch=$2
    shift 2
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S "$GV_ROOT" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$GV_ROOT/cmake/toolchain-mingw.cmake" \
            -DGV_ARCH="$arch" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
    fi
}

gv_jobs() { nproc 2>/dev/null || echo 2; }
