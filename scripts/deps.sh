#!/usr/bin/env bash
# Installs the Debian 12 packages Vescat needs to build, run and test; extra package names may be
# given as arguments. Uses sudo when not run as root.
set -euo pipefail
packages=(qt6-base-dev cmake g++ make fonts-noto-cjk fonts-arphic-uming qt6-translations-l10n xvfb xauth "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
