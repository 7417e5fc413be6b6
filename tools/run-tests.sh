#!/usr/bin/env bash
# Runs the test suite with private folders, so that no test touches a real
# user's settings or logs, and with Xvfb displays for the tests that need X:
# a bare one with a tray, one with openbox and tint2, one with fluxbox.
set -euo pipefail
build=${1:-build}
scratch=$(mktemp -d /tmp/kalotrix-test.XXXXXX)
pids=()
# Ends what we started and waits for it: a window manager still alive would
# hold its display for the next run. SIGKILL after a few seconds.
cleanup() {
    local pid _
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -p "$scratch"/{home,config,data,kalotrix,runtime}
chmod 700 "$scratch/runtime"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
export KALOTRIX_HOME="$scratch/kalotrix" XDG_RUNTIME_DIR="$scratch/runtime"
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
# Starts an Xvfb display of our own and prints its name.
new_display() {
    local n
    for n in $(seq 90 160); do
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
            Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
            pids+=($!)
            for _ in $(seq 100); do
                [ -e "/tmp/.X11-unix/X$n" ] && break
                sleep 0.05
            done
            display=":$n"
            return
        fi
    done
    display=""
}
# Starts a program on a display, in the background.
on_display() {
    local d=$1
    shift
    if [ -n "$d" ] && command -v "$1" >/dev/null; then
        DISPLAY="$d" "$@" >/dev/null 2>&1 &
        pids+=($!)
    fi
}
# A bare display for the tests that need a real X server, with a system tray
# (no window manager) for the tray icon's tests.
new_display
export KALOTRIX_TEST_DISPLAY=$display
on_display "$display" trayer --edge top --align right --widthtype request --height 24 --SetDockType true
# openbox with the panel tint2, and fluxbox, for the tests on a window manager.
if command -v openbox >/dev/null; then
    new_display
    export KALOTRIX_TEST_WM_DISPLAY=$display
    on_display "$display" openbox
    on_display "$display" tint2
fi
if command -v fluxbox >/dev/null; then
    new_display
    export KALOTRIX_TEST_FLUXBOX_DISPLAY=$display
    on_display "$display" fluxbox
fi
if [ -n "${KALOTRIX_SANITIZE:-}" ]; then
    # Leaks inside the system's font and display libraries are theirs, not ours.
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_odr_violation=0"
    export LSAN_OPTIONS="suppressions=$(pwd)/tools/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
cd "$build"
ctest --output-on-failure --timeout 300 -j "$(nproc)" ${CTEST_ARGS:-}
