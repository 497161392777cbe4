#!/usr/bin/env bash
# Checks that every C++ source follows .clang-format (Debian's clang-format 14); with --fix,
# rewrites the files that do not.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" --only clang-format git
cd "$root"
# Every tracked source, so that a new folder is checked without being named here.
# A failed listing must not pass as a tree without sources.
listing=$(git ls-files '*.cpp' '*.h')
mapfile -t files < <(sort <<<"$listing")
[ "${#files[@]}" -gt 0 ] || { echo "format-check: git lists no C++ sources in $root" >&2; exit 1; }
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
clang-format --dry-run --Werror "${files[@]}"
echo "format-check: ${#files[@]} files follow .clang-format"
