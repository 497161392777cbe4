#!/usr/bin/env bash
# Builds Vescat with its tests and runs every test headless.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# poppler-utils: pdftotext reads the design record's PDF back.
"$root/scripts/deps.sh" poppler-utils
build="$root/build-test"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESCAT_BUILD_TESTS=ON
cmake --build "$build" -j"${JOBS:-$(nproc)}"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
ctest --test-dir "$build" --output-on-failure -j"${JOBS:-$(nproc)}"
