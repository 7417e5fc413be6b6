#!/bin/sh
# Peak memory of `kalotrix-log table` over a shared log folder with and without
# a 200 MB file named like a log. Goal: with it at most 1.5 x without it.
# Usage: bench/sharedfolder-rss.sh [build]
set -eu
build=${1:-build}
bin=$(cd "$build" && pwd)/bin/kalotrix-log
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config/Kalotrix" "$work/data" "$work/shared"
printf '[Settings]\nLogFolder=%s\nComputerName=office\n' "$work/shared" >"$work/config/Kalotrix/Kalotrix.conf"
# A year of days for two computers.
for computer in office laptop; do
    python3 - "$work/shared/kalotrix-$computer.2026" <<'PY'
import sys, datetime
names = ["Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"]
d = datetime.date(2026, 1, 1)
with open(sys.argv[1], "wb") as f:
    while d.year == 2026 and d < datetime.date(2026, 12, 1):
        f.write(("[%s, %s]\r\nBeginn=08:00:00\r\nEnde=16:30:00\r\nArbeitszeit=08:30\r\nNoBreak=0\r\nTimeCount=500\r\n"
                 % (names[d.weekday()], d.strftime("%d.%m.%Y"))).encode())
        d += datetime.timedelta(days=1)
PY
done
peak() {
    env XDG_CONFIG_HOME="$work/config" KALOTRIX_HOME="$work/data" HOME="$work" \
        /usr/bin/time -f %M "$bin" table "$work/shared/kalotrix-office.2026" --today 14.12.2026 \
        2>&1 >/dev/null | tail -n 1
}
without=$(peak)
head -c 200000000 /dev/urandom >"$work/shared/kalotrix-big.2026"
with=$(peak)
echo "peak RSS without the 200 MB file: $without kB"
echo "peak RSS with it:                 $with kB"
awk -v a="$with" -v b="$without" 'BEGIN { r = a / b; printf "ratio: %.2f (goal at most 1.5)\n", r; exit !(r <= 1.5) }'
