#!/usr/bin/env bash
# Cross-builds the equipment list's XLSX libraries for 64-bit Windows with MinGW-w64 from Debian's
# own source packages, of the versions the Linux build links (the host's zlib1g-dev, libzip-dev
# and libxlsxwriter-dev): zlib, libzip, which reads a workbook, and libxlsxwriter, which writes
# one. Installed as DLLs, with pkg-config files and their licences, into the folder xlsx of the
# cross-built Qt's cache (scripts/qt-mingw.sh), so that CI keeps both together. A complete folder
# is reused; other versions or another recipe build it again.
#   scripts/xlsx-mingw.sh <Qt cache>            build when needed, print the folder on stdout
#   scripts/xlsx-mingw.sh --check <Qt cache>    print the folder; fail when it is not complete
# Environment: QT_MINGW_JOBS (build jobs, default: at most 8).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
say() { echo "xlsx-mingw: $*" >&2; }
fail() { say "$*"; exit 1; }

check=0
[ "${1:-}" = --check ] && { check=1; shift; }
[ $# = 1 ] || fail "usage: xlsx-mingw.sh [--check] <Qt cache folder>"
prefix=$1/xlsx

# The source package and version of each library's -dev package on the host.
packages=(zlib1g-dev libzip-dev libxlsxwriter-dev)
sources=()
recipe=
for p in "${packages[@]}"; do
    s=$(dpkg-query -W -f='${source:Package}=${source:Version}' "$p" 2>/dev/null || true)
    if [ -z "$s" ]; then
        [ $check = 1 ] && fail "$p is not installed"
        "$root/scripts/deps.sh" >&2
        s=$(dpkg-query -W -f='${source:Package}=${source:Version}' "$p")
    fi
    sources+=("$s")
    recipe+="$s; "
done
recipe+="recipe 1"
stamp=$prefix/vescat-xlsx-mingw.stamp
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$recipe" ]; then
    echo "$prefix"
    exit 0
fi
[ $check = 1 ] && { echo "$prefix"; fail "no complete XLSX libraries in $prefix"; }

"$root/scripts/deps.sh" g++-mingw-w64-x86-64-posix dpkg-dev ninja-build >&2
jobs=${QT_MINGW_JOBS:-$(($(nproc) < 8 ? $(nproc) : 8))}
start=$(date +%s)
work=$(mktemp -d "${TMPDIR:-/tmp}/vescat-xlsx-mingw.XXXXXX")
trap 'rc=$?; if [ $rc = 0 ]; then rm -rf "$work"; else say "logs kept in $work"; fi' EXIT
# shellcheck source=scripts/debian-source.sh
. "$root/scripts/debian-source.sh"
say "fetching the sources of ${sources[*]}"
debian_source_apt "$work"

rm -rf "$prefix"
mkdir -p "$prefix/licenses"
# build <name> <package=version> [cmake options...]: configured, built and installed shared,
# against what the libraries before it installed; its licence (Debian's copyright file, which
# holds the upstream licence text) beside the DLLs.
build() {
    local name=$1 source=$2 dir=$work/$1
    shift 2
    debian_source_fetch "${source%%=*}" "${source#*=}" "$dir"
    ! declare -F "prepare_$name" >/dev/null || "prepare_$name" "$dir/src"
    cmake -S "$dir/src" -B "$dir/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DVESCAT_MINGW_SHARED_RUNTIME=ON \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
        -DVESCAT_MINGW_LIBS="$prefix" -DBUILD_SHARED_LIBS=ON "$@" \
        >"$dir/configure.log" 2>&1 || { tail -40 "$dir/configure.log" >&2; fail "configuring $name failed"; }
    cmake --build "$dir/build" -j"$jobs" >"$dir/build.log" 2>&1 \
        || { grep -m3 -A10 'error' "$dir/build.log" >&2 || tail -40 "$dir/build.log" >&2; fail "building $name failed"; }
    cmake --install "$dir/build" >"$dir/install.log" 2>&1 || { tail -20 "$dir/install.log" >&2; fail "installing $name failed"; }
    cp "$dir/src/debian/copyright" "$prefix/licenses/$name.txt"
}
# Debian's zlib source leaves out win32/, whose version resource zlib's build puts into the DLL:
# one with the version alone.
prepare_zlib() {
    [ -f "$1/win32/zlib1.rc" ] && return
    mkdir -p "$1/win32"
    cat >"$1/win32/zlib1.rc" <<'RC'
#include <winver.h>
#include "../zlib.h"
1 VERSIONINFO
FILEVERSION ZLIB_VER_MAJOR, ZLIB_VER_MINOR, ZLIB_VER_REVISION, 0
PRODUCTVERSION ZLIB_VER_MAJOR, ZLIB_VER_MINOR, ZLIB_VER_REVISION, 0
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040904E4"
    BEGIN
      VALUE "FileDescription", "zlib data compression library\0"
      VALUE "FileVersion", ZLIB_VERSION "\0"
      VALUE "ProductName", "zlib\0"
    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x0409, 1252
  END
END
RC
}
build zlib "${sources[0]}" -DINSTALL_PKGCONFIG_DIR="$prefix/lib/pkgconfig"
# Deflate alone, as an XLSX needs: no other compressions, no encryption libraries.
build libzip "${sources[1]}" -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF \
    -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF \
    -DENABLE_ZSTD=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
build libxlsxwriter "${sources[2]}" -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF
# The others' .pc files link zlib as on Unix, -lz; MinGW names its import library libzlib.dll.a.
cp "$prefix/lib/libzlib.dll.a" "$prefix/lib/libz.dll.a"
ls "$prefix"/bin/*.dll >/dev/null 2>&1 || fail "no DLLs in $prefix/bin"
echo "$recipe" >"$stamp"
took=$(($(date +%s) - start))
say "${sources[*]} for MinGW-w64 in $prefix: $took s, $(du -sh "$prefix" | cut -f1)"
echo "$prefix"
