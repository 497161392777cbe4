#!/usr/bin/env bash
# Builds the core's golden-output program (tests/golden) for Linux and, with MinGW-w64, for 64-bit
# Windows, runs the Windows build under Wine and fails when the two outputs differ in any byte.
# With --m32 a third build for 32-bit x86 Linux (SSE2 math) is compared too. Installs what it
# needs with apt-get (scripts/deps.sh).
#   scripts/golden-check.sh [--m32]
# Environment: GOLDEN_BUILD (folder, default <repo>/build-golden), JOBS (default: all cores).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${GOLDEN_BUILD:-$root/build-golden}
jobs=${JOBS:-$(nproc)}
m32=0
[ "${1:-}" = --m32 ] && m32=1

extra=(g++-mingw-w64-x86-64-posix wine64)
[ $m32 = 1 ] && extra+=(g++-multilib)
"$root/scripts/deps.sh" "${extra[@]}"

fail() { echo "golden-check: $*" >&2; exit 1; }

# build <name> [cmake arguments...]: the core alone, Release, in $build/<name>; Qt may not even be
# looked for.
build() {
    local name=$1
    shift
    cmake -S "$root" -B "$build/$name" -DVESCAT_CORE_ONLY=ON -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON \
        -DCMAKE_BUILD_TYPE=Release "$@" \
        >"$build/$name.configure.log" 2>&1 || { cat "$build/$name.configure.log" >&2; fail "$name: configure failed"; }
    cmake --build "$build/$name" -j"$jobs" --target vescat_golden >"$build/$name.build.log" 2>&1 \
        || { tail -40 "$build/$name.build.log" >&2; fail "$name: build failed"; }
}

# same <name>: the output of build <name> is the native one, byte for byte.
same() {
    if ! cmp -s "$build/native.txt" "$build/$1.txt"; then
        diff -u "$build/native.txt" "$build/$1.txt" | head -60 >&2 || true
        fail "the $1 build's output differs from the native one ($build/native.txt, $build/$1.txt)"
    fi
    echo "golden-check: $1 build gives the native output ($(wc -l <"$build/native.txt") lines)"
}

mkdir -p "$build"

build native
"$build/native/tests/golden/vescat_golden" "$build/native.txt"

build mingw -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake"
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
[ -x "$wine" ] || fail "no wine64 found"
# A throwaway Wine prefix, no log, no Mono or Gecko installer; a console program needs no display.
# The first start sets the prefix up, which takes a few seconds; five minutes mean it hangs.
prefix=$(mktemp -d /tmp/vescat-wine.XXXXXX)
trap 'rm -rf "$prefix"' EXIT
(
    cd "$build/mingw/tests/golden"
    rm -f mingw.txt
    WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY= \
        timeout 300 "$wine" vescat_golden.exe mingw.txt </dev/null >"$build/wine.log" 2>&1 \
        || { cat "$build/wine.log" >&2; exit 1; }
    mv mingw.txt "$build/mingw.txt"
) || fail "the Windows build did not run under Wine"
same mingw

if [ $m32 = 1 ]; then
    build m32 -DCMAKE_CXX_FLAGS=-m32 -DCMAKE_EXE_LINKER_FLAGS=-m32
    "$build/m32/tests/golden/vescat_golden" "$build/m32.txt"
    same m32
fi

# The Windows resource script (icon, manifest, version block) compiles.
# CMake made it from resources/vescat.rc.in with the project's version.
x86_64-w64-mingw32-windres "$build/mingw/generated/vescat.rc" -O coff -o "$build/vescat.res" \
    || fail "the resource script made from resources/vescat.rc.in does not compile"
echo "golden-check: passed"
