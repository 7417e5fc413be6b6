#!/usr/bin/env bash
# Runs each fuzz target for a bounded time. The seeds in fuzz/corpus stay as
# they are; what a run finds grows a working corpus in the build folder.
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
export ASAN_OPTIONS="detect_leaks=1" LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0"
status=0
for target in "$build"/bin/fuzz_*; do
    name=$(basename "$target")
    work="$build/corpus/${name#fuzz_}"
    mkdir -p "$work" "$build/findings"
    echo "== $name for ${seconds}s"
    set +e
    "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/findings/$name-" "$work" "$root/fuzz/corpus/${name#fuzz_}" \
        >"$build/$name.log" 2>&1
    rc=$?
    set -e
    grep -E "^(stat::number_of_executed_units|==[0-9]+==|SUMMARY|Done)" "$build/$name.log" || true
    if [ $rc -ne 0 ]; then
        echo "$name found a problem: see $build/$name.log and $build/findings/"
        status=1
    fi
done
exit $status
