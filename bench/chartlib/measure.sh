#!/usr/bin/env bash
# Compares drawing one chart through Qt Charts with drawing it through QPainter:
# wall time and peak RSS of the whole process, offscreen, best of N runs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
flags=(-std=c++20 -O2 -fPIC)
g++ "${flags[@]}" "$here/chart_qtcharts.cpp" -o "$out/qtcharts" $(pkg-config --cflags Qt6Charts Qt6Widgets) -lQt6Charts -lQt6Widgets -lQt6Gui -lQt6Core
g++ "${flags[@]}" "$here/chart_qpainter.cpp" -o "$out/qpainter" $(pkg-config --cflags --libs Qt6Gui)
export QT_QPA_PLATFORM=offscreen
runs=${RUNS:-10}
for prog in qtcharts qpainter; do
    best_ms=999999; best_kb=999999
    for _ in $(seq "$runs"); do
        start=$(date +%s%N)
        /usr/bin/time -f %M -o "$out/rss" "$out/$prog" "$out/$prog.png"
        ms=$(( ($(date +%s%N) - start) / 1000000 ))
        kb=$(cat "$out/rss")
        (( ms < best_ms )) && best_ms=$ms
        (( kb < best_kb )) && best_kb=$kb
    done
    libs=$(ldd "$out/$prog" | grep -c 'libQt6')
    echo "$prog: ${best_ms} ms, peak RSS $((best_kb / 1024)) MB, Qt libraries linked: $libs"
done
