#!/usr/bin/env bash
# Builds the benchmarks (Release) and prints every figure with its reference, offscreen.
#   bench/run.sh [startup]    (startup: only the start-up comparison)
#   bench/run.sh classify     (only vescat-classify beside its peers, bench/list_peers.sh)
# Needs libbenchmark-dev, hyperfine and valgrind (Debian packages; installed when missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" libbenchmark-dev hyperfine valgrind
build="$root/build-bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVESCAT_BUILD_BENCH=ON -DVESCAT_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
cd "$build/bench"
if [ "${1:-}" = classify ]; then
  "$root/bench/list_peers.sh" "$build"
  exit 0
fi
benches=(main_window_bench media_bench chart_bench ubend_bench list_bench list_window_bench case_bench)
[ "${1:-}" = startup ] && benches=()
for b in "${benches[@]}"; do
  echo "== $b"
  "./$b" --benchmark_min_time=0.5 2>/dev/null | grep -E '^(BM_|Search|Keystroke|Reference|List|SaveCase|OpenCase)'
done
if [ "${1:-}" != startup ]; then
  # Every action of the list window on a list at the row bound: the longest the window's thread
  # was busy in one go, and the time until the work was done.
  echo "== the list window's actions at 199,990 rows"
  ./list_window_bench --actions 199990 2>/dev/null | grep '^ListWindowAction'
  "$root/bench/list_peers.sh" "$build"
fi
echo "== start-up to the first painted main window"
vescat=./vescat_startup_probe
bare=./bare_dialog_startup_probe
hyperfine -N -w 5 -r 40 "$vescat" "$bare" 2>/dev/null | grep -E 'Benchmark|Time|Range'
# The machine's other work drifts over seconds: for the ratio the two probes take turns, run by
# run, and each one's median is compared.
# The third probe starts with the kept session of a fully filled form and ends with its first
# paint, the form restored.
session_dir=$(mktemp -d)
./session_startup_probe --write "$session_dir"
session="./session_startup_probe $session_dir"
runs=200
: >"$build/startup-vescat.us"
: >"$build/startup-bare.us"
: >"$build/startup-session.us"
for ((i = 0; i < runs + 5; i++)); do
  for p in vescat bare session; do
    probe=$vescat
    [ $p = bare ] && probe=$bare
    [ $p = session ] && probe=$session
    start=$EPOCHREALTIME
    $probe 2>/dev/null
    end=$EPOCHREALTIME
    ((i < 5)) || echo $((${end/[.,]/} - ${start/[.,]/})) >>"$build/startup-$p.us"
  done
done
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (v[int((NR + 1) / 2)] + v[int(NR / 2) + 1]) / 2000 }'; }
mv=$(median "$build/startup-vescat.us")
mb=$(median "$build/startup-bare.us")
awk -v runs=$runs -v v="$mv" -v b="$mb" 'BEGIN {
  printf "taking turns, %d runs each: vescat median %.1f ms, bare dialog median %.1f ms: %.2f x\n",
         runs, v, b, v / b }'
ms=$(median "$build/startup-session.us")
awk -v runs=$runs -v v="$ms" -v b="$mb" 'BEGIN {
  printf "taking turns, %d runs each: restored full session median %.1f ms: %.2f x the bare dialog\n",
         runs, v, v / b }'
for p in "$vescat" "$bare" "$session"; do
  printf '%s: ' "$p"; $p 2>&1 | grep 'peak RSS'
done
# Instructions do not drift: the same comparison under callgrind.
# The restored session's worker thread is counted too: its read and parse run beside the window's
# construction.
for p in "$vescat" "$bare" "$session"; do
  printf '%s: ' "$p"
  # shellcheck disable=SC2086 # the session probe's folder is its argument
  valgrind --tool=callgrind --callgrind-out-file=/dev/null $p 2>&1 | sed -n 's/.*Collected : /instructions /p'
done
