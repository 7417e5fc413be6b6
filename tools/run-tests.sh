#!/usr/bin/env bash
# Runs the test suite with private folders, so that no test touches a real
# user's settings or logs, and with an Xvfb display for the tests that need X.
set -euo pipefail
build=${1:-build}
scratch=$(mktemp -d /tmp/kalotrix-test.XXXXXX)
xvfb_pid=""
tray_pid=""
cleanup() {
    [ -n "$tray_pid" ] && kill "$tray_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -p "$scratch"/{home,config,data,kalotrix,runtime}
chmod 700 "$scratch/runtime"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
export KALOTRIX_HOME="$scratch/kalotrix" XDG_RUNTIME_DIR="$scratch/runtime"
unset WAYLAND_DISPLAY
# A display of our own for the tests that need a real X server.
for n in $(seq 90 120); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
        xvfb_pid=$!
        export KALOTRIX_TEST_DISPLAY=":$n"
        break
    fi
done
for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X${KALOTRIX_TEST_DISPLAY#:}" ] && break
    sleep 0.05
done
# A system tray on that display, for the tray icon's tests.
if [ -n "${KALOTRIX_TEST_DISPLAY:-}" ] && command -v trayer >/dev/null; then
    DISPLAY="$KALOTRIX_TEST_DISPLAY" trayer --edge top --align right --widthtype request --height 24 \
        --SetDockType true >/dev/null 2>&1 &
    tray_pid=$!
fi
if [ -n "${KALOTRIX_SANITIZE:-}" ]; then
    # Leaks inside the system's font and display libraries are theirs, not ours.
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_odr_violation=0"
    export LSAN_OPTIONS="suppressions=$(pwd)/tools/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
cd "$build"
ctest --output-on-failure --timeout 300 -j "$(nproc)" ${CTEST_ARGS:-}
