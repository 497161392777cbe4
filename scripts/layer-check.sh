#!/usr/bin/env bash
# The layers below the features include only each other: files/ (the file rules), classify/ (the
# category rule and the vessel model) and platform/ (dialogs, controls, start-up) never include a
# feature folder (app/, list/, media/, ...), so that a feature can change without the layers it
# stands on. The feature folders are not listed here: every folder of tracked sources that is not
# a layer counts as one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
layers=(files classify platform)
allowed="$(printf '%s\|' "${layers[@]}")resources"
found=0
while IFS= read -r line; do
    echo "layer-check: $line" >&2
    found=1
done < <(git grep -n '#include "[A-Za-z_]*/' -- "${layers[@]/%//}" \
    | grep -v "#include \"\\($allowed\\)/" || true)
if [ "$found" != 0 ]; then
    echo "layer-check: a layer includes a feature folder (above); move the code or signal upward" >&2
    exit 1
fi
echo "layer-check: ${layers[*]} include no feature folder"
