#!/bin/sh
# Runs every fuzz target for a bounded time and prints the executions of each.
#   fuzz/run.sh <seconds per target> [target...]
# Environment: FUZZ_BUILD (build dir, default <repo>/build-fuzz, configured and built with clang
# when missing), FUZZ_WORK (working corpora and crash files, default a temporary folder),
# FUZZ_PARALLEL=1 to run the targets at the same time.
# The committed seeds in fuzz/corpus/<target>/ are read, never written. Exit status 1 when any
# target found a crash, a hang, a leak or a sanitizer report.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
seconds=${1:?usage: fuzz/run.sh <seconds per target> [target...]}
shift
build=${FUZZ_BUILD:-$root/build-fuzz}
work=${FUZZ_WORK:-$(mktemp -d /tmp/vescat-fuzz.XXXXXX)}

"$root/scripts/deps.sh" clang libclang-rt-14-dev qt6-base-dev
if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=${CC:-clang} CXX=${CXX:-clang++} cmake -S "$here" -B "$build" >/dev/null
fi
cmake --build "$build" -j"${FUZZ_BUILD_JOBS:-6}" >/dev/null

if [ $# -eq 0 ]; then
    set -- $(cd "$here/corpus" && ls)
fi

run_one() {
    target=$1
    mkdir -p "$work/$target/corpus" "$work/$target/artifacts"
    "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$work/$target/artifacts/" \
        "$work/$target/corpus" "$here/corpus/$target" >"$work/$target/log" 2>&1
}

status=0
if [ "${FUZZ_PARALLEL:-0}" = 1 ]; then
    pids=""
    for t in "$@"; do
        run_one "$t" &
        pids="$pids $!"
    done
    for p in $pids; do
        wait "$p" || status=1
    done
else
    for t in "$@"; do
        run_one "$t" || status=1
    done
fi

printf '%-24s %14s %10s %8s  %s\n' target executions exec/s corpus result
for t in "$@"; do
    log=$work/$t/log
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n1)
    files=$(ls "$work/$t/corpus" | wc -l)
    if ls "$work/$t/artifacts" | grep -q .; then
        result="FOUND: $(ls "$work/$t/artifacts" | tr '\n' ' ')(see $log)"
        status=1
    else
        result=clean
    fi
    printf '%-24s %14s %10s %8s  %s\n' "$t" "${runs:-?}" "${rate:-?}" "$files" "$result"
done
echo "working corpora and logs: $work"
exit $status
