#!/usr/bin/env bash
# Memory soak of the running clock: the real program under a private Xvfb with
# a tray, for a working day compressed into a few minutes. The clock's time of
# day comes from libfaketime and runs in a loop of SOAK_CYCLE seconds, so that
# every loop meets the end of work with its notice and sound and the turn of
# the tray picture from black to green, then the alarm with its notice; the
# periodic log write comes every minute (AutoSaveInterval=1). Timers keep
# real time.
#
# Usage: bench/soak.sh [build-folder] [minutes] [on|off]
#   minutes   whole run, warm-up included (default 10)
#   on|off    the log function (default on)
# Environment: SOAK_WARMUP (s, default 60), SOAK_SAMPLE (s, default 10),
#   SOAK_CYCLE (s, default 130), SOAK_VISIBLE (1 clock shown, 0 hidden in the
#   tray with its tooltip; default 1), SOAK_FAKETIME=0 runs on the real time
#   (no alarm, no end of work: only the blinking and the per-minute write).
#
# It prints RSS every sample, then the growth from the end of the warm-up to
# the last sample at the same point of the loop (whole loops, so that a notice
# open at one end and closed at the other does not count as growth), and the
# least-squares slope over the samples of those whole loops.
set -euo pipefail
build=${1:-build}
minutes=${2:-10}
logmode=${3:-on}
warmup=${SOAK_WARMUP:-60}
sample=${SOAK_SAMPLE:-10}
cycle=${SOAK_CYCLE:-130}
visible=${SOAK_VISIBLE:-1}
usefake=${SOAK_FAKETIME:-1}
case "$logmode" in on) log=1 ;; off) log=0 ;; *) echo "log mode: on or off" >&2; exit 2 ;; esac
total=$(( minutes * 60 ))
[ "$total" -gt "$warmup" ] || { echo "the run must be longer than the warm-up ($warmup s)" >&2; exit 2; }

. "$(dirname "$0")/private-desktop.sh"
private_desktop soak 171 199

# A Wednesday; work 08:00-16:30, the alarm at 16:31. Each loop starts at
# 16:29:45: the end of work comes 15 s later (its notice stays 5 s), the
# alarm 75 s later (its notice stays 60 s, into the next loop), and the loop
# starts again after SOAK_CYCLE seconds, back to a working day with a black
# tray picture. The warm-up meets every event once first: the clock starts at
# 16:29:55 (the end of work 5 s later), jumps to 16:30:50 for the alarm 35 s
# before the warm-up ends, and the first loop starts when it would have had
# the alarm's notice open just as long. So every sample a whole number of
# loops after the end of the warm-up sees the same windows open.
day=2026-06-17
loopstart="16:29:45"
if [ "$usefake" = 1 ]; then
    [ "$cycle" -ge 130 ] || { echo "SOAK_CYCLE must be at least 130 s" >&2; exit 2; }
    faketime_lib=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
    [ -e "$faketime_lib" ] || { echo "libfaketime is missing (Debian package faketime)" >&2; exit 2; }
    [ "$warmup" -ge 60 ] || { echo "SOAK_WARMUP must be at least 60 s" >&2; exit 2; }
    echo "@$day 16:29:55" > "$scratch/faketime"
    fake=(env LD_PRELOAD="$faketime_lib" FAKETIME_TIMESTAMP_FILE="$scratch/faketime"
          FAKETIME_CACHE_DURATION=1 DONT_FAKE_MONOTONIC=1)
    today=$(date -d "$day" +%d.%m.%Y)
else
    fake=()
    today=$(date +%d.%m.%Y)
fi
cat > "$scratch/config/Kalotrix/Kalotrix.conf" <<EOF
[Settings]
FirstStart=0
LogMode=$log
WorkingTime=0830
LWrite=$today
AWrite=$today
AbStunden=8
AbMinuten=0
AeStunden=16
AeMinuten=30
AlarmEnabled=1
AlarmStunden=16
AlarmMinuten=31
Meldung=1
Signal=1
MessageTime=5
AutoSaveInterval=1
FormVisible=$visible
EOF

"${fake[@]}" "$build/bin/kalotrix" >"$scratch/out.txt" 2>&1 & pid=$!
pids+=("$pid")
until xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1 || [ "$visible" = 0 ]; do
    kill -0 "$pid" 2>/dev/null || { echo "kalotrix did not start" >&2; cat "$scratch/out.txt" >&2; exit 1; }
    sleep 0.05
done
began=$(date +%s)

rss() { awk '/VmRSS/ { print $2 }' "/proc/$pid/status"; }
echo "kalotrix, log function $logmode, ${minutes} min, warm-up ${warmup} s, a sample every ${sample} s"
[ "$usefake" = 1 ] && echo "warm-up: end of work at 5 s, alarm at $(( warmup - 35 )) s; then a loop of ${cycle} s from $day $loopstart from $(( warmup + cycle - 110 )) s: end of work +15 s, alarm +75 s"
printf '%8s %10s %8s\n' "second" "RSS kB" "windows"
samples=()
next=0
loop=0
prejump=0
while :; do
    now=$(( $(date +%s) - began ))
    [ "$now" -gt "$total" ] && break
    if [ "$usefake" = 1 ]; then
        if [ "$now" -ge "$(( warmup - 45 ))" ] && [ "$prejump" = 0 ]; then
            prejump=1
            echo "@$day 16:30:50" > "$scratch/faketime"
        fi
        # Loop 1 starts at warmup + cycle - 110: the end of the warm-up lies 110 s into a loop.
        first=$(( warmup + cycle - 110 ))
        if [ "$now" -ge "$first" ] && [ "$(( (now - first) / cycle + 1 ))" -gt "$loop" ]; then
            loop=$(( (now - first) / cycle + 1 ))
            # libfaketime jumps only for a changed line: every other loop starts a second later.
            echo "@$day ${loopstart%:*}:$(( ${loopstart##*:} + loop % 2 ))" > "$scratch/faketime"
        fi
    fi
    if [ "$now" -ge "$next" ]; then
        kill -0 "$pid" 2>/dev/null || { echo "kalotrix ended early" >&2; cat "$scratch/out.txt" >&2; exit 1; }
        r=$(rss)
        # The clock and an open notice.
        w=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)
        printf '%8d %10d %8d\n' "$now" "$r" "$w"
        [ "$now" -ge "$warmup" ] && samples+=("$now $r")
        next=$(( next + sample ))
    fi
    sleep 1
done
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true

# Whole loops only: the last sample that lies a whole number of loops after the first.
period=$cycle
[ "$usefake" = 1 ] || period=$sample
printf '%s\n' "${samples[@]}" | awk -v mode="$logmode" -v period="$period" -v tol="$sample" '
    function max(a, n,    i, m) { m = a[1]; for (i = 2; i <= n; i++) if (a[i] > m) m = a[i]; return m }
    { t[NR] = $1; r[NR] = $2 }
    END {
        last = 0
        for (i = 2; i <= NR; i++) {
            d = (t[i] - t[1]) % period
            if (d < tol / 2 || period - d < tol / 2) last = i
        }
        if (last < 2) { print "too few samples after the warm-up"; exit 1 }
        for (i = 1; i <= last; i++) { st += t[i]; sr += r[i] }
        mt = st / last; mr = sr / last
        for (i = 1; i <= last; i++) { num += (t[i] - mt) * (r[i] - mr); den += (t[i] - mt) ^ 2 }
        slope = num / den
        printf "log %s: RSS %d kB at %d s, %d kB at %d s: growth %+d kB over %d s\n", mode, r[1], t[1], r[last], t[last], r[last] - r[1], t[last] - t[1]
        printf "log %s: slope %+.3f kB/s = %+.0f kB per 10 min = %+.0f kB per hour\n", mode, slope, slope * 600, slope * 3600
        printf "log %s: highest RSS after the warm-up %d kB\n", mode, max(r, NR)
    }'
