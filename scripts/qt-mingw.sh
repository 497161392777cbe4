#!/usr/bin/env bash
# Cross-builds Debian's own qtbase (the version of the host's Qt tools, which the cross build's
# moc, uic and rcc come from) for 64-bit Windows with MinGW-w64, and installs it into a cache
# folder named by the Qt version. A complete cache is reused; a partial one is built again.
#   scripts/qt-mingw.sh            build when needed, print the cache folder on stdout
#   scripts/qt-mingw.sh --check    print the cache folder; fail when it is not complete
# Environment: VESCAT_QT_MINGW (cache folder, default
#   ${XDG_CACHE_HOME:-~/.cache}/vescat/qt-<version>-mingw64), QT_MINGW_JOBS (default: at most 8).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
say() { echo "qt-mingw: $*" >&2; }
fail() { say "$*"; exit 1; }

check=0
[ "${1:-}" = --check ] && check=1

# The host's tools decide the version: a cross-built Qt must match the moc that runs for it.
version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools 2>/dev/null || true)
if [ -z "$version" ]; then
    [ $check = 1 ] && fail "qt6-base-dev-tools is not installed"
    "$root/scripts/deps.sh" >&2
    version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
fi
upstream=${version%%+*}
[ -n "${VESCAT_QT_MINGW:-}${XDG_CACHE_HOME:-}${HOME:-}" ] \
    || fail "HOME is not set: give the cache folder as VESCAT_QT_MINGW"
cache=${VESCAT_QT_MINGW:-${XDG_CACHE_HOME:-$HOME/.cache}/vescat/qt-$upstream-mingw64}
# What the cache was built from and how; another recipe means another build.
recipe="qt6-base $version; recipe 1"
stamp=$cache/vescat-qt-mingw.stamp
# Qt's own texts are data of the same version, shipped apart: the host's copies serve Windows too.
translations() {
    mkdir -p "$cache/translations"
    cp -u /usr/share/qt6/translations/qtbase_*.qm "$cache/translations/" 2>/dev/null \
        || say "no Qt translations on the host (qt6-translations-l10n): Qt's dialogs stay English"
}
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$recipe" ]; then
    [ $check = 1 ] || translations
    echo "$cache"
    exit 0
fi
[ $check = 1 ] && { echo "$cache"; fail "no complete cross-built Qt in $cache"; }

"$root/scripts/deps.sh" g++-mingw-w64-x86-64-posix dpkg-dev ninja-build >&2
jobs=${QT_MINGW_JOBS:-$(($(nproc) < 8 ? $(nproc) : 8))}
start=$(date +%s)
work=$(mktemp -d "${TMPDIR:-/tmp}/vescat-qt-mingw.XXXXXX")
# The logs stay when something failed.
trap 'rc=$?; if [ $rc = 0 ]; then rm -rf "$work"; else say "logs kept in $work"; fi' EXIT

# shellcheck source=scripts/debian-source.sh
. "$root/scripts/debian-source.sh"
say "fetching the source of qt6-base $version (about 50 MB)"
debian_source_apt "$work"
debian_source_fetch qt6-base "$version" "$work"

# The compilers for the libraries: no static runtime here, the DLLs share MinGW's.
cat >"$work/toolchain.cmake" <<'EOF'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF

rm -rf "$cache"
mkdir -p "$cache"
# Debian took the tablet header out of the source, hence no tablet events; the Windows platform
# plugin of this version needs OpenGL to compile, and Wine provides opengl32. The third-party
# libraries come from the source itself, none from the system.
say "configuring (log: $work/configure.log)"
cmake -S "$work/src" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$cache" \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_tabletevent=OFF -DINPUT_opengl=desktop \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF \
    -DFEATURE_icu=OFF -DFEATURE_glib=OFF -DFEATURE_openssl=OFF \
    >"$work/configure.log" 2>&1 || { tail -60 "$work/configure.log" >&2; fail "configure failed"; }
grep -E 'Schannel|DirectWrite|Fusion|PrintSupport|Network|Widgets' "$work/build/config.summary" >&2 || true
say "building with $jobs jobs (log: $work/build.log)"
cmake --build "$work/build" -j"$jobs" >"$work/build.log" 2>&1 \
    || { grep -B2 -A12 -m3 'error' "$work/build.log" >&2 || tail -60 "$work/build.log" >&2; fail "build failed"; }
cmake --install "$work/build" >"$work/install.log" 2>&1 || { tail -40 "$work/install.log" >&2; fail "install failed"; }
translations
echo "$recipe" >"$stamp"
took=$(($(date +%s) - start))
say "Qt $upstream for MinGW-w64 in $cache: $((took / 60)) min $((took % 60)) s, $(du -sh "$cache" | cut -f1)"
echo "$cache"
