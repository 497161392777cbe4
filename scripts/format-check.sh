#!/usr/bin/env bash
# Checks that every C++ source follows .clang-format (Debian's clang-format 14); with --fix,
# rewrites the files that do not.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" --only clang-format
cd "$root"
# Every tracked source, so that a new folder is checked without being named here.
mapfile -t files < <(git ls-files '*.cpp' '*.h' | sort)
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
clang-format --dry-run --Werror "${files[@]}"
echo "format-check: ${#files[@]} files follow .clang-format"
