#!/usr/bin/env bash
# Installs the Debian 12 packages Vescat needs to build, run and test; extra package names may be
# given as arguments. With --only, just the packages named. Uses sudo when not run as root.
#   scripts/deps.sh [--only] [package...]
set -euo pipefail
# libzip-dev and libxlsxwriter-dev (found through pkg-config) read and write the equipment list's XLSX.
base=(qt6-base-dev cmake g++ make pkg-config libzip-dev libxlsxwriter-dev fonts-noto-cjk fonts-arphic-uming
  qt6-translations-l10n xvfb xauth)
if [ "${1:-}" = --only ]; then
  shift
  base=()
fi
packages=("${base[@]}" "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || {
    echo "deps: ${missing[*]} missing; run this as root or install sudo" >&2
    exit 1
  }
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
