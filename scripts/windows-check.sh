#!/usr/bin/env bash
# The Windows check. Cross-builds the program and every test with MinGW-w64 against the Qt that
# scripts/qt-mingw.sh and the XLSX libraries that scripts/xlsx-mingw.sh build from Debian's own
# sources, runs the whole suite under wine64 on a virtual display with Qt's windows platform
# plugin, compares vescat-classify.exe's files with the Linux build's, makes the ZIP (and the NSIS
# installer where makensis is there) by the install step, unpacks the ZIP and starts vescat.exe
# from it in a fresh Wine prefix with nothing else installed, installs in another one and opens a
# case as a double-click does, and times the start against a bare Qt dialog, warm and cold.
#   scripts/windows-check.sh [--no-suite]
# Environment: WINDOWS_BUILD (folder, default <repo>/build-windows), JOBS (build jobs, default 5),
# VESCAT_QT_MINGW (the Qt cache, see qt-mingw.sh), WINDOWS_SHOTS (a folder: screenshots of the
# program started from the ZIP are put there). Every Wine run has a time bound and every Wine
# server started here is ended at the exit.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${WINDOWS_BUILD:-$root/build-windows}
jobs=${JOBS:-5}
suite=1
[ "${1:-}" = --no-suite ] && suite=0
say() { echo "windows-check: $*" >&2; }
fail() { say "$*"; exit 1; }
t0=$(date +%s)
elapsed() { echo "$(($(date +%s) - t0)) s"; }

# poppler-utils: the design record's test reads its PDF back; x11-utils and xdotool: the windows
# are looked for.
"$root/scripts/deps.sh" g++-mingw-w64-x86-64-posix wine64 xvfb x11-utils imagemagick nsis \
    poppler-utils ninja-build qt6-base-dev-tools xdotool
qt=$("$root/scripts/qt-mingw.sh")
# The equipment list's XLSX libraries, cross-built into the Qt cache.
xlsx=$("$root/scripts/xlsx-mingw.sh" "$qt")
wine_run=$root/scripts/wine-run.sh
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

tmp=$(mktemp -d "${TMPDIR:-/tmp}/vescat-windows.XXXXXX")
prefixes=()
xvfb=
cleanup() {
    local p
    for p in "${prefixes[@]}"; do
        WINEPREFIX=$p timeout 30 "$wineserver" -k 2>/dev/null || true
    done
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
# A time bound from outside ends this script too: the Wine servers and the display go with it.
trap 'exit 143' TERM INT

# The DLLs of the cross-built Qt and of MinGW's runtime, for the programs of the build tree.
gcc_dlls=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
pthread_dlls=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")
export VESCAT_WINE_PATH="$qt/bin:$xlsx/bin:$gcc_dlls:$pthread_dlls"

say "building into $build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DVESCAT_MINGW_SHARED_RUNTIME=ON -DVESCAT_MINGW_LIBS="$xlsx" -DQT_HOST_PATH=/usr \
    -DVESCAT_BUILD_TESTS=ON -DVESCAT_BUILD_STARTUP_PROBES=ON \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$wine_run" >"$tmp/configure.log" 2>&1 \
    || { tail -40 "$tmp/configure.log" >&2; fail "configure failed"; }
cmake --build "$build" -j"$jobs" >"$build/build.log" 2>&1 \
    || { grep -m5 -A8 'error' "$build/build.log" >&2 || tail -40 "$build/build.log" >&2; fail "build failed ($build/build.log)"; }
say "built ($(elapsed))"

# A virtual display of our own; Xvfb names a free one.
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
export DISPLAY=:$(cat "$tmp/display")

# new_prefix <folder> [fonts]: a Wine prefix set up from nothing; with "fonts", the CJK and Song
# faces the tests measure text with are put into its fonts folder.
new_prefix() {
    local p=$1
    rm -rf "$p"
    mkdir -p "$p"
    prefixes+=("$p")
    WINEPREFIX=$p VESCAT_WINE_TIMEOUT=180 VESCAT_WINE_PATH= "$wine_run" wineboot -i \
        >"$p.boot.log" 2>&1 || { cat "$p.boot.log" >&2; fail "wineboot in $p failed or hung"; }
    WINEPREFIX=$p timeout 60 "$wineserver" -w || true
    if [ "${2:-}" = fonts ]; then
        cp /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc \
            /usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc \
            /usr/share/fonts/truetype/arphic/uming.ttc "$p/drive_c/windows/Fonts/"
    fi
}

export WINEPREFIX=$tmp/prefix
new_prefix "$WINEPREFIX" fonts
say "Wine prefix ready ($(elapsed))"

if [ $suite = 1 ]; then
    s0=$(date +%s)
    # CTest's emulator is wine-run.sh, which bounds each test; the whole run is bounded too.
    log=$build/Testing/Temporary/LastTest.log
    if ! VESCAT_WINE_TIMEOUT=900 timeout -k 30 2400 ctest --test-dir "$build" --output-on-failure \
        -j4 >"$build/ctest.log" 2>&1; then
        # Four at a time, the tests share one display and one Wine prefix, and a window that
        # appears takes the activation, with the keyboard focus, from another test's window. A
        # test that failed beside the others is run again alone; failing alone too, it fails the
        # check. Its failure beside the others is shown either way.
        grep -E 'Failed|Timeout|\*\*\*|FAIL!' "$build/ctest.log" | head -40 >&2 || true
        cp "$log" "$build/Testing/Temporary/LastTest-together.log"
        log=$build/Testing/Temporary/LastTest-together.log
        if ! VESCAT_WINE_TIMEOUT=900 timeout -k 30 1200 ctest --test-dir "$build" \
            --output-on-failure --rerun-failed >"$build/ctest-alone.log" 2>&1; then
            grep -E 'Failed|Timeout|\*\*\*|FAIL!' "$build/ctest-alone.log" | head -40 >&2 || true
            tail -5 "$build/ctest-alone.log" >&2
            fail "the suite failed under Wine, also run alone ($build/ctest-alone.log)"
        fi
        say "passed when run alone after failing beside the others: $(sed -n 's/^[0-9/]* *Test *#[0-9]*: \([^ ]*\) .*Passed.*/\1/p' "$build/ctest-alone.log" | tr '\n' ' ')"
    fi
    grep -E 'tests passed|Total Test time' "$build/ctest.log" >&2
    # Every test that passed only in part names its reason: the skips, with their reasons, from
    # CTest's full log (its own output keeps only the failures').
    grep -ah '^SKIP' "$log" | sed 's/^SKIP *: */  skipped: /' >&2 || true
    say "$(grep -ac '^SKIP' "$log" || true) cases skipped, each with its reason above"
    say "suite under Wine: $(($(date +%s) - s0)) s"
fi

# The command line writes the files the Linux build writes: each list fixture classified by both
# builds to CSV and to XLSX, the CSV byte for byte, the XLSX cell for cell (both read back by the
# Linux build), and a refused list refused by both. Where Windows reads GB18030 only as GBK
# (Wine), a list with four-byte characters is refused for that reason alone.
compare_classify() {
    local host=$build/host f name ext lin win rl rw
    cmake -S "$root" -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=Release >"$tmp/host-configure.log" 2>&1 \
        || { tail -20 "$tmp/host-configure.log" >&2; fail "configuring the Linux build failed"; }
    cmake --build "$host" -j"$jobs" --target vescat-classify >"$tmp/host-build.log" 2>&1 \
        || { tail -20 "$tmp/host-build.log" >&2; fail "building the Linux vescat-classify failed"; }
    lin=$host/list/vescat-classify
    win=$build/list/vescat-classify.exe
    mkdir -p "$tmp/classify"
    for f in "$root"/tests/list/fixtures/*.csv "$root"/tests/list/fixtures/*.xlsx; do
        name=$(basename "$f")
        for ext in csv xlsx; do
            rl=0 rw=0
            "$lin" --no-media "$f" -o "$tmp/classify/lin-$name.$ext" >/dev/null 2>&1 || rl=$?
            VESCAT_WINE_TIMEOUT=120 "$wine_run" "$win" --no-media "$f" -o "$tmp/classify/win-$name.$ext" \
                >/dev/null 2>"$tmp/classify/win-$name.err" || rw=$?
            if [ $rl != 2 ] && [ $rw = 2 ] && grep -q '四字节的 GB18030' "$tmp/classify/win-$name.err"; then
                continue
            fi
            [ $rl = $rw ] || fail "vescat-classify $name -o .$ext: status $rl on Linux, $rw on Windows: $(cat "$tmp/classify/win-$name.err")"
            [ $rl = 2 ] && continue
            if [ $ext = xlsx ]; then
                for side in lin win; do
                    "$lin" --no-media "$tmp/classify/$side-$name.xlsx" -o "$tmp/classify/$side-$name.cells.csv" \
                        >/dev/null 2>&1 || [ $? = 1 ] || fail "the $side XLSX of $name cannot be read back"
                done
                cmp -s "$tmp/classify/lin-$name.cells.csv" "$tmp/classify/win-$name.cells.csv" \
                    || fail "vescat-classify $name -o .xlsx: the cells differ between Linux and Windows"
            else
                cmp -s "$tmp/classify/lin-$name.csv" "$tmp/classify/win-$name.csv" \
                    || fail "vescat-classify $name -o .csv: the files differ between Linux and Windows"
            fi
        done
    done
    say "vescat-classify.exe writes the Linux build's CSV and XLSX for every list fixture ($(elapsed))"
}
compare_classify

# The ZIP and, where makensis is there, the installer: CPack runs the install step.
rm -f "$build"/vescat-*-win64.zip "$build"/vescat-*-win64.exe
(cd "$build" && timeout 600 cpack -C Release >"$build/cpack.log" 2>&1) \
    || { tail -30 "$build/cpack.log" >&2; fail "packaging failed ($build/cpack.log)"; }
zip=$(ls "$build"/vescat-*-win64.zip)
say "$(basename "$zip"): $(du -k "$zip" | cut -f1) KiB$(ls "$build"/vescat-*-win64.exe >/dev/null 2>&1 && echo ", installer $(du -k "$build"/vescat-*-win64.exe | cut -f1) KiB")"
mkdir -p "$tmp/unzip"
(cd "$tmp/unzip" && cmake -E tar xf "$zip")
bin=$(dirname "$(find "$tmp/unzip" -name vescat.exe | head -1)")
[ -f "$bin/vescat.exe" ] || fail "no vescat.exe in $zip"
# Qt and MinGW's runtime travel in the ZIP: their licences with them.
for licence in Qt.txt LGPL-3.txt GPL-3.txt MinGW-w64-gcc-runtime.txt MinGW-w64-winpthreads.txt; do
    [ -s "$bin/../licenses/$licence" ] || fail "no licenses/$licence in $zip"
done

# starts <prefix> <shot.png|-> : vescat.exe from the unpacked ZIP, with no DLL path of the build,
# shows its window within a minute and keeps running; the screen is kept when asked.
starts() {
    local p=$1 shot=$2 pid found=0
    (cd "$bin" && WINEPREFIX=$p VESCAT_WINE_PATH= VESCAT_WINE_TIMEOUT=120 \
        "$wine_run" vescat.exe >"$tmp/start.log" 2>&1) &
    pid=$!
    for _ in $(seq 120); do
        if xwininfo -root -tree 2>/dev/null | grep -q '"vescat.exe"'; then
            found=1
            break
        fi
        kill -0 $pid 2>/dev/null || break
        sleep 0.5
    done
    if [ $found = 1 ]; then
        sleep 3
        kill -0 $pid 2>/dev/null || found=0
        [ $found = 1 ] && [ "$shot" != - ] && import -window root "$shot"
    fi
    WINEPREFIX=$p timeout 30 "$wineserver" -k 2>/dev/null || true
    { wait $pid; } 2>/dev/null || true
    [ $found = 1 ] || { cat "$tmp/start.log" >&2; return 1; }
}

new_prefix "$tmp/fresh"
shots=${WINDOWS_SHOTS:-}
[ -n "$shots" ] && mkdir -p "$shots"
starts "$tmp/fresh" "${shots:+$shots/zip-fresh-prefix.png}" || fail "vescat.exe from the ZIP did not start in a fresh Wine prefix"
say "vescat.exe from the ZIP starts in a fresh Wine prefix ($(elapsed))"

# The installer, in a fresh prefix: silent (/S), then a case opened as a double-click opens it
# (Wine's start, through the file type the installer registered) must show in Vescat's window,
# and the uninstaller, silent too, takes the program and the file type away.
installer() {
    local exe p=$tmp/installed case=$tmp/cases/案例.vescat pid found=0 prog
    exe=$(ls "$build"/vescat-*-win64.exe 2>/dev/null) || { say "no installer (makensis missing): not tried"; return 0; }
    new_prefix "$p"
    WINEPREFIX=$p VESCAT_WINE_PATH= VESCAT_WINE_TIMEOUT=180 "$wine_run" "$exe" /S >"$tmp/install.log" 2>&1 \
        || { cat "$tmp/install.log" >&2; fail "the installer failed under Wine"; }
    WINEPREFIX=$p timeout 60 "$wineserver" -w || true
    prog="$p/drive_c/Program Files/Vescat"
    [ -f "$prog/bin/vescat.exe" ] || fail "the installer put no vescat.exe into Program Files\\Vescat"
    find "$p/drive_c" -path '*Start Menu/Programs/Vescat/Vescat.lnk' | grep -q . \
        || fail "the installer made no start-menu entry"
    mkdir -p "$tmp/cases"
    cp "$root/fuzz/corpus/fuzz_case_reader/small.vescat" "$case"
    (WINEPREFIX=$p VESCAT_WINE_PATH= VESCAT_WINE_TIMEOUT=120 "$wine_run" start /unix "$case" \
        >"$tmp/start-case.log" 2>&1) &
    pid=$!
    for _ in $(seq 120); do
        if xdotool search --name '^案例\.vescat — Vescat [0-9.]+$' >/dev/null 2>&1; then
            found=1
            break
        fi
        sleep 0.5
    done
    [ $found = 1 ] && [ -n "${shots:-}" ] && sleep 2 && import -window root "$shots/win-installed-case.png"
    WINEPREFIX=$p timeout 30 "$wineserver" -k 2>/dev/null || true
    { wait $pid; } 2>/dev/null || true
    [ $found = 1 ] || { cat "$tmp/start-case.log" >&2; fail "Wine's start of a .vescat file did not open it in Vescat"; }
    WINEPREFIX=$p VESCAT_WINE_PATH= VESCAT_WINE_TIMEOUT=120 "$wine_run" "$prog/Uninstall.exe" /S \
        >"$tmp/uninstall.log" 2>&1 || { cat "$tmp/uninstall.log" >&2; fail "the uninstaller failed"; }
    WINEPREFIX=$p timeout 60 "$wineserver" -w || true
    [ ! -e "$prog/bin/vescat.exe" ] || fail "the uninstaller left vescat.exe"
    ! grep -q 'Orvane.Vescat.Case' "$p/system.reg" || fail "the uninstaller left the file type"
    say "the installer runs silently in a fresh prefix, a .vescat opens with Vescat, the uninstaller removes both ($(elapsed))"
}
installer

# tour: with WINDOWS_SHOTS, vescat.exe from the ZIP in the prefix with the Chinese faces, driven
# as a user would (xdotool, at the main form's places, which follow its template): the filled
# form, the medium panel, the chart, Windows' file chooser of the PDF export button, and the PDF
# it wrote (pdftoppm). A look, not a
# verdict: what goes wrong here is said and the check goes on.
tour() {
    local pid win x y pdf=$tmp/tour/record.pdf
    "$root/scripts/deps.sh" xdotool >/dev/null
    mkdir -p "$tmp/tour"
    (cd "$bin" && VESCAT_WINE_PATH= VESCAT_WINE_TIMEOUT=180 "$wine_run" vescat.exe >"$tmp/tour.log" 2>&1) &
    pid=$!
    for _ in $(seq 60); do
        win=$(xdotool search --name '^Vescat [0-9.]+$' 2>/dev/null | head -1) && [ -n "$win" ] && break
        sleep 0.5
    done
    [ -n "$win" ] || { say "tour: no main window"; return 0; }
    sleep 2
    eval "$(xdotool getwindowgeometry --shell "$win")"
    at() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; }
    at 127 106 && xdotool type 1.6
    at 127 140 && xdotool type 500
    sleep 1 && import -window root "$shots/win-main.png"
    at 33 352 && sleep 3 && import -window root "$shots/win-medium-panel.png"
    at 182 352 && sleep 3 && import -window root "$shots/win-chart.png"
    xdotool key Escape && sleep 1
    at 449 428 && sleep 4 && import -window root "$shots/win-file-chooser.png"
    xdotool key ctrl+a && xdotool type "Z:${pdf//\//\\}" && xdotool key Return
    for _ in $(seq 30); do [ -s "$pdf" ] && break; sleep 0.5; done
    sleep 2
    import -window root "$shots/win-after-export.png"
    if [ -s "$pdf" ]; then
        pdftoppm -png -r 60 "$pdf" "$shots/win-record"
        say "tour: the PDF export wrote $(du -k "$pdf" | cut -f1) KiB; pages in $shots/win-record-*.png"
    else
        say "tour: no PDF was written"
    fi
    # The kept edition: another one picked in 法规 is written to the user's roaming application
    # data (%APPDATA%, Windows' place for an INI file of the user's) and shown at the next start.
    # (A turn of the wheel over the combo: the edition above, without its list.)
    xdotool mousemove $((X + 109)) $((Y + 393)) click 4 && sleep 2
    import -window root "$shots/win-edition-picked.png"
    WINEPREFIX=$WINEPREFIX timeout 30 "$wineserver" -k 2>/dev/null || true
    { wait $pid; } 2>/dev/null || true
    ini=$(find "$WINEPREFIX/drive_c/users" -path '*/AppData/Roaming/Orvane/Vescat.ini' 2>/dev/null | head -1)
    if [ -n "$ini" ]; then
        say "tour: the edition was kept in ${ini#"$WINEPREFIX/"}: $(grep -v '^\[' "$ini" | tr '\n' ' ')"
    else
        say "tour: no Vescat.ini under the prefix's AppData/Roaming"
    fi
    (cd "$bin" && VESCAT_WINE_PATH= VESCAT_WINE_TIMEOUT=120 "$wine_run" vescat.exe >>"$tmp/tour.log" 2>&1) &
    pid=$!
    for _ in $(seq 60); do
        xdotool search --name '^Vescat [0-9.]+$' >/dev/null 2>&1 && break
        sleep 0.5
    done
    sleep 3 && import -window root "$shots/win-restart-kept-edition.png"
    WINEPREFIX=$WINEPREFIX timeout 30 "$wineserver" -k 2>/dev/null || true
    { wait $pid; } 2>/dev/null || true
}
[ -n "$shots" ] && tour

# Start-up against a bare dialog of as many controls, both built the same way: the median of
# seven runs each, taking turns, the first of each thrown away (the prefix's caches warm up).
# Warm: one Wine server kept for every run, as in a user's session once any Windows program has
# run there; this is the figure meant. Cold: the server ended before each run, so that both
# figures hold Wine's own start of its server (most of a second).
probe() {
    local s e
    s=$(date +%s%N)
    (cd "$build/bench" && VESCAT_WINE_TIMEOUT=120 "$wine_run" "$1.exe" >/dev/null 2>&1) || return 1
    e=$(date +%s%N)
    echo $(((e - s) / 1000000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
startup() {
    local kind=$1 i v b mv mb
    : >"$tmp/vescat.ms"
    : >"$tmp/bare.ms"
    timeout 30 "$wineserver" -k 2>/dev/null || true
    timeout 30 "$wineserver" -w || true
    [ "$kind" = warm ] && "$wineserver" -p
    for i in $(seq 8); do
        [ "$kind" = cold ] && { timeout 30 "$wineserver" -k 2>/dev/null || true; timeout 30 "$wineserver" -w || true; }
        v=$(probe vescat_startup_probe) || fail "the start-up probe failed under Wine"
        [ "$kind" = cold ] && { timeout 30 "$wineserver" -k 2>/dev/null || true; timeout 30 "$wineserver" -w || true; }
        b=$(probe bare_dialog_startup_probe) || fail "the bare dialog probe failed under Wine"
        [ "$i" -gt 1 ] && echo "$v" >>"$tmp/vescat.ms" && echo "$b" >>"$tmp/bare.ms"
    done
    timeout 30 "$wineserver" -k 2>/dev/null || true
    mv=$(median <"$tmp/vescat.ms")
    mb=$(median <"$tmp/bare.ms")
    say "start-up under Wine to the first paint, $kind Wine server: vescat $mv ms, bare dialog $mb ms, ratio $(awk -v a="$mv" -v b="$mb" 'BEGIN { printf "%.2f", a / b }')"
}
startup warm
startup cold
say "passed ($(elapsed))"
