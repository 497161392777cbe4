#!/usr/bin/env bash
# Builds the benchmarks (Release) and prints every figure with its reference, offscreen.
#   bench/run.sh [startup]    (startup: only the start-up comparison)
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
benches=(main_window_bench media_bench chart_bench ubend_bench)
[ "${1:-}" = startup ] && benches=()
for b in "${benches[@]}"; do
  echo "== $b"
  "./$b" --benchmark_min_time=0.5 2>/dev/null | grep -E '^(BM_|Search|Keystroke|Reference)'
done
echo "== start-up to the first painted main window"
# Wall time drifts with the machine's other work: four rounds, the order swapped every round, so
# that a drift falls on both probes alike, and each round's ratio of the medians.
vescat=./vescat_startup_probe
bare=./bare_dialog_startup_probe
for round in 1 2 3 4; do
  if [ $((round % 2)) = 1 ]; then first=$vescat second=$bare; else first=$bare second=$vescat; fi
  hyperfine -N -w 5 -r 40 --export-csv "$build/startup.csv" "$first" "$second" >/dev/null
  awk -F, -v vescat="$vescat" -v round="$round" '
    NR > 1 { median[$1] = $4 * 1000; mean[$1] = $2 * 1000 }
    END {
      for (c in median) if (c != vescat) bare = c
      printf "round %d: vescat median %.1f ms (mean %.1f), bare dialog median %.1f ms (mean %.1f): %.2f x\n",
             round, median[vescat], mean[vescat], median[bare], mean[bare], median[vescat] / median[bare]
    }' "$build/startup.csv"
done
for p in $vescat $bare; do
  printf '%s: ' "$p"; "$p" 2>&1 | grep 'peak RSS'
done
# Instructions do not drift: the same comparison under callgrind.
for p in $vescat $bare; do
  printf '%s: ' "$p"
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$p" 2>&1 | sed -n 's/.*Collected : /instructions /p'
done
