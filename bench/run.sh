#!/usr/bin/env bash
# Builds the benchmarks (Release) and prints every figure with its reference, offscreen.
# Needs libbenchmark-dev and hyperfine (Debian packages; installed when missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" libbenchmark-dev hyperfine
build="$root/build-bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVESCAT_BUILD_BENCH=ON -DVESCAT_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
cd "$build/bench"
for b in main_window_bench media_bench chart_bench ubend_bench; do
  echo "== $b"
  "./$b" --benchmark_min_time=0.5 2>/dev/null | grep -E '^(BM_|Search|Keystroke|Reference)'
done
echo "== start-up to the first painted main window"
hyperfine -N -w 5 -r 40 ./vescat_startup_probe ./bare_dialog_startup_probe
for p in vescat_startup_probe bare_dialog_startup_probe; do
  printf '%s: ' "$p"; "./$p" 2>&1 | grep 'peak RSS'
done
