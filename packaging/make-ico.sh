#!/bin/sh
# Regenerates resources/vescat.ico (the Windows executable icon) from the hicolor PNGs.
# Needs ImageMagick; run it again only when the icon drawings change.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
icons=$root/packaging/icons
convert "$icons/vescat-16.png" "$icons/vescat-24.png" "$icons/vescat-32.png" \
    "$icons/vescat-48.png" "$icons/vescat-64.png" "$icons/vescat-128.png" \
    "$icons/vescat-256.png" "$root/resources/vescat.ico"
