#!/usr/bin/env bash
# Start time, memory and idle CPU of the clock, side by side with a bare Qt
# window with a one-second timer, both under a private Xvfb with a tray.
# Usage: bench/footprint.sh [build-folder] [idle-seconds]
# FOOTPRINT_ROUNDS=n repeats the three measurements n times and prints medians.
# FOOTPRINT_MUTTER=1 adds the clock with absences on whose idle time comes from
# a stand-in GNOME idle monitor on a private session bus (its watches, no polling).
# The clock runs once with the log function off and once with it on; the
# ratios are against the bare window of the same run.
set -euo pipefail
build=${1:-build}
idle=${2:-60}
. "$(dirname "$0")/private-desktop.sh"
private_desktop footprint 140 170
# A configured user whose day is open, so that start-up shows no question and
# no notice. Only the keys the run depends on are set: what the clock saved in
# earlier runs stays, as in a user's settings after the first day.
conf="$scratch/config/Kalotrix/Kalotrix.conf"
configure() { # log mode 0 or 1, absences as breaks 0 or 1 (default 0)
    [ -s "$conf" ] || printf '[Settings]\nWorkingTime=0830\n' > "$conf"
    sed -i -e '/^FirstStart=/d' -e '/^LogMode=/d' -e '/^LWrite=/d' -e '/^AbsenceBreaks=/d' "$conf"
    sed -i "/^\[Settings\]/a FirstStart=0\nLogMode=$1\nLWrite=$(date +%d.%m.%Y)\nAbsenceBreaks=${2:-0}" "$conf"
}

# CPU time of all the program's threads in nanoseconds (schedstat), not the
# 10 ms ticks of /proc/PID/stat: an idle minute costs only a few ticks.
cpu_seconds() { { cat /proc/"$1"/task/*/schedstat 2>/dev/null || true; } | awk '{ ns += $1 } END { printf "%.4f", ns / 1e9 }'; }

# Ends a program the starter left running. It is not our child: wait until
# it is gone or a zombie.
stop() { # pid
    kill "$1"
    while [ -e "/proc/$1" ] && ! awk '{ exit ($3 == "Z") ? 0 : 1 }' "/proc/$1/stat" 2>/dev/null; do
        sleep 0.05
    done
}

# One start of a program; appends "ms rss cpu" to the file named by $1.
measure() { # result-file binary
    local pid ms rss c0 c1
    # The clock starts at the fork and stops at the X server's MapNotify.
    read -r pid ms < <("$build/bin/bench_start_to_map" "$2") || { echo "$2 did not start" >&2; return 1; }
    pids+=("$pid")
    sleep 10
    rss=$(awk '/VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status")
    c0=$(cpu_seconds "$pid")
    sleep "$idle"
    c1=$(cpu_seconds "$pid")
    stop "$pid"
    echo "$ms $rss $(awk -v a="$c0" -v b="$c1" 'BEGIN { printf "%.3f", b - a }')" >> "$1"
}

# One unmeasured start sets up the data folder and the settings, as a user's
# first day did.
configure 1
read -r pid _ < <("$build/bin/bench_start_to_map" "$build/bin/kalotrix")
sleep 2
stop "$pid"

# Rounds alternate the three programs, so that a busy spell of the machine
# falls on all of them; each figure is the median of its rounds.
rounds=${FOOTPRINT_ROUNDS:-1}
mutter_bus=""
if [ "${FOOTPRINT_MUTTER:-0}" = 1 ]; then
    { read -r mutter_bus; read -r bus_pid; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
    pids+=("$bus_pid")
    DBUS_SESSION_BUS_ADDRESS=$mutter_bus "$build/bin/bench_idle_monitor" > "$scratch/mutter.log" & pids+=($!)
    sleep 0.5
fi
for r in $(seq "$rounds"); do
    measure "$scratch/bare" "$build/bin/bench_bare_window"
    configure 0
    measure "$scratch/off" "$build/bin/kalotrix"
    configure 1
    measure "$scratch/on" "$build/bin/kalotrix"
    configure 1 1
    measure "$scratch/absences" "$build/bin/kalotrix"
    if [ -n "$mutter_bus" ]; then
        export DBUS_SESSION_BUS_ADDRESS=$mutter_bus
        measure "$scratch/mutter" "$build/bin/kalotrix"
        unset DBUS_SESSION_BUS_ADDRESS
    fi
done

median() { # file column
    sort -g -k"$2","$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
printf '%-24s %9s %12s %14s   %s\n' "program" "start" "RSS (10 s)" "CPU (${idle} s)" "ratio start / RSS / CPU"
whats="bare off on absences"
[ -n "$mutter_bus" ] && whats="$whats mutter"
for what in $whats; do
    case $what in
    bare) name="bare Qt window" ;;
    off) name="kalotrix, log off" ;;
    on) name="kalotrix, log on" ;;
    absences) name="kalotrix, + absences" ;;
    mutter) name="  idle time from Mutter" ;;
    esac
    ms=$(median "$scratch/$what" 1); rss=$(median "$scratch/$what" 2); cpu=$(median "$scratch/$what" 3)
    if [ "$what" = bare ]; then
        bms=$ms; brss=$rss; bcpu=$cpu
        printf '%-24s %6s ms %9s MB %12s s\n' "$name" "$ms" "$rss" "$cpu"
    else
        printf '%-24s %6s ms %9s MB %12s s   %s / %s / %s\n' "$name" "$ms" "$rss" "$cpu" \
            "$(ratio "$ms" "$bms")" "$(ratio "$rss" "$brss")" "$(ratio "$cpu" "$bcpu")"
    fi
done
[ "$rounds" -gt 1 ] && echo "(medians of $rounds rounds)"
[ -n "$mutter_bus" ] && echo "(the idle monitor was asked: $(sort "$scratch/mutter.log" | uniq -c | tr -s ' \n' ' '))"
exit 0
