#!/usr/bin/env bash
# Builds Vescat (Release) and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build-release" -DCMAKE_BUILD_TYPE=Release -DVESCAT_BUILD_TESTS=OFF
cmake --build "$root/build-release" -j"$(nproc)"
exec "$root/build-release/vescat"
