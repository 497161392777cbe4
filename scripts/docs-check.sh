#!/usr/bin/env bash
# Checks that each page in docs/ lists its sections in its table of contents, in their order and
# at their depth, and that every page README.md and docs/ link to exists.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
status=0
for page in "$root"/docs/*.md; do
    # The sections after the contents, as "  - Title" lines like the contents' own.
    sections=$(sed -n '/^## Contents$/,$p' "$page" | sed '1d' | grep -E '^##+ ' \
        | sed -E 's/^## /- /; s/^### /  - /; s/^#### /    - /')
    listed=$(awk '/^## Contents$/ { on = 1; next } on && /^ *- \[/ { print; seen = 1; next }
                  on && seen { exit }' "$page" | sed -E 's/^( *- )\[(.*)\]\(#[^)]*\)$/\1\2/')
    if [ "$sections" != "$listed" ]; then
        echo "docs-check: the contents of ${page#"$root"/} do not list its sections:" >&2
        diff <(echo "$listed") <(echo "$sections") >&2 || true
        status=1
    fi
done
for file in "$root"/README.md "$root"/docs/*.md; do
    dir=$(dirname "$file")
    for target in $(grep -oE '\]\([^)#:]+\.md(#[^)]*)?\)' "$file" | sed -E 's/^\]\(//; s/[#)].*$//' | sort -u); do
        [ -f "$dir/$target" ] || { echo "docs-check: ${file#"$root"/} links to $target, which is missing" >&2; status=1; }
    done
done
[ "$status" = 0 ] && echo "docs-check: every page lists its sections and every link has its page"
exit "$status"
