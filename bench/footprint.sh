#!/usr/bin/env bash
# Start time, memory and idle CPU of the clock, side by side with a bare Qt
# window with a one-second timer, both under a private Xvfb with a tray.
# Usage: bench/footprint.sh [build-folder] [idle-seconds]
set -euo pipefail
build=${1:-build}
idle=${2:-60}
scratch=$(mktemp -d /tmp/kalotrix-footprint.XXXXXX)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$scratch"; }
trap cleanup EXIT
for n in $(seq 140 170); do
    [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ] && break
done
export DISPLAY=":$n"
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 & pids+=($!)
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
trayer --edge top --align right --widthtype request --height 24 --SetDockType true >/dev/null 2>&1 & pids+=($!)
sleep 0.5
mkdir -p "$scratch"/{home,config/Kalotrix,data,runtime}
chmod 700 "$scratch/runtime"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" KALOTRIX_HOME="$scratch/data"
export XDG_RUNTIME_DIR="$scratch/runtime" QT_QPA_PLATFORM=xcb
# A configured user whose day is open, so that start-up shows no question and no notice.
printf '[Settings]\nFirstStart=0\nLogMode=1\nWorkingTime=0830\nLWrite=%s\n' "$(date +%d.%m.%Y)" \
    > "$scratch/config/Kalotrix/Kalotrix.conf"

ticks=$(getconf CLK_TCK)
cpu_seconds() { awk -v t="$ticks" '{ printf "%.2f", ($14 + $15) / t }' "/proc/$1/stat"; }

measure() { # name binary
    local start end pid ms rss c0 c1
    start=$(date +%s%N)
    "$2" >/dev/null 2>&1 & pid=$!
    pids+=("$pid")
    until xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; do
        kill -0 "$pid" 2>/dev/null || { echo "$1 did not start" >&2; return 1; }
        sleep 0.01
    done
    end=$(date +%s%N)
    ms=$(( (end - start) / 1000000 ))
    sleep 10
    rss=$(awk '/VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status")
    c0=$(cpu_seconds "$pid")
    sleep "$idle"
    c1=$(cpu_seconds "$pid")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    printf '%-22s %8s ms %8s MB %10s s\n' "$1" "$ms" "$rss" "$(echo "$c1 - $c0" | bc)"
}

printf '%-22s %11s %11s %12s\n' "program" "start" "RSS (10 s)" "CPU (${idle} s)"
measure "bare Qt window" "$build/bin/bench_bare_window"
measure "kalotrix" "$build/bin/kalotrix"
