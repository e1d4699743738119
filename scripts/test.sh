#!/usr/bin/env bash
# Builds both sizes with their tests (build/i686 and build/x86_64) and runs the tests of every size
# this machine can run, each in its own Wine prefix: i686 under 32-bit Wine where the kernel runs
# 32-bit code, x86_64 under 64-bit Wine always. Fails when any size's build or tests fail. Extra
# arguments go to ctest (e.g. -R name). For quick runs: GV_ARCH=i686 or GV_ARCH=x86_64 picks one
# size; GV_TARGETS="t1 t2" builds only those targets; GV_BUILD_DIR moves the folder of the trees.
set -euo pipefail
. "$(dirname "$0")/common.sh"
bash "$GV_ROOT/scripts/setup.sh"
sizes=$(gv_sizes)

for size in $sizes; do
    gv_env "$size"
    echo "test: building $GV_BUILD"
    if [ -n "${GV_TARGETS:-}" ]; then
        # shellcheck disable=SC2086
        cmake --build "$GV_BUILD" -j "$(gv_jobs)" --target $GV_TARGETS
    else
        cmake --build "$GV_BUILD" -j "$(gv_jobs)"
    fi
done

started=()
finish() {
    local size
    for size in "${started[@]}"; do
        gv_env "$size"
        gv_wineserver_stop
    done
    gv_display_stop
}
trap finish EXIT
gv_display_start

failed=()
passed_total=0
failed_total=0
for size in $sizes; do
    if [ "$size" = i686 ] && ! gv_runs_wine32; then
        if [ -n "${GV_ARCH:-}" ]; then
            echo "test: GV_ARCH=i686, but this machine cannot run 32-bit Wine (no IA-32 emulation?)" >&2
            exit 1
        fi
        echo "test: the i686 tests are built but not run: this machine cannot run 32-bit Wine"
        continue
    fi
    gv_env "$size"
    started+=("$size")
    gv_wineserver_start
    echo "test: running the $size tests in $WINEPREFIX ($WINEARCH)"
    log=$(mktemp)
    set +e
    ctest --test-dir "$GV_BUILD" --output-on-failure -j "$(gv_jobs)" "$@" 2>&1 | tee "$log"
    rc=${PIPESTATUS[0]}
    set -e
    gv_wineserver_stop
    # ctest's closing line: "<p>% tests passed, <f> tests failed out of <n>".
    counts=$(sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\1 \2/p' "$log" | tail -n 1)
    rm -f "$log"
    if [ -n "$counts" ]; then
        read -r f n <<<"$counts"
        passed_total=$((passed_total + n - f))
        failed_total=$((failed_total + f))
    fi
    if [ "$rc" -ne 0 ]; then
        failed+=("$size")
    fi
done

echo "test: sizes run: ${started[*]:-none}${failed[*]:+; failed: ${failed[*]}}"
echo "total: $passed_total passed, $failed_total failed"
[ ${#failed[@]} -eq 0 ]
