# Sourced by the benchmarks that run the real clock: a private Xvfb display
# from the given range with a tray (trayer), and private HOME, XDG and data
# folders under $scratch. Sets DISPLAY, scratch and pids; the EXIT trap ends
# what it started and removes the folders.
# Usage: private_desktop NAME FIRST_DISPLAY LAST_DISPLAY
private_desktop() {
    scratch=$(mktemp -d "/tmp/kalotrix-$1.XXXXXX")
    pids=()
    trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$scratch"' EXIT
    local n
    for n in $(seq "$2" "$3"); do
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
}
