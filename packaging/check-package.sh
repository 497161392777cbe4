#!/bin/sh
# Builds the Debian package in a temporary build folder and checks what it ships: the package
# fields, the file list (the HTTP module where the program looks for it: strings, from binutils),
# the desktop entry (desktop-file-validate, from desktop-file-utils), the
# AppStream metainfo (appstreamcli, from appstream), the case file's MIME type (update-mime-database,
# from shared-mime-info) and a short headless start of the program.
# Installs what it uses (scripts/deps.sh).
#   packaging/check-package.sh [--keep]     (VESCAT_SOURCE=<tree> checks another source tree)
# --keep keeps the temporary build folder; DEB_OUT=<folder> copies the .deb there. Exit status 1
# on the first failed check.
set -eu

root=${VESCAT_SOURCE:-$(cd "$(dirname "$0")/.." && pwd)}
id=org.orvane.Vescat
keep=0
[ "${1:-}" = --keep ] && keep=1

# CPack's DEB generator asks `file` which files are programs, for dpkg-shlibdeps.
"$(dirname "$0")/../scripts/deps.sh" dpkg-dev desktop-file-utils appstream file binutils shared-mime-info
for tool in cmake cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli file strings update-mime-database; do
    command -v "$tool" >/dev/null || { echo "check-package: $tool is missing" >&2; exit 1; }
done

tmp=$(mktemp -d /tmp/vescat-package.XXXXXX)
cleanup() { [ $keep = 1 ] || rm -rf "$tmp"; }
trap cleanup EXIT
fail() { echo "check-package: $*" >&2; exit 1; }

cmake -S "$root" -B "$tmp/build" -DCMAKE_BUILD_TYPE=Release -DVESCAT_BUILD_TESTS=OFF >"$tmp/configure.log" 2>&1 \
    || { cat "$tmp/configure.log" >&2; fail "configure failed"; }
cmake --build "$tmp/build" -j"${BUILD_JOBS:-6}" >"$tmp/build.log" 2>&1 \
    || { tail -40 "$tmp/build.log" >&2; fail "build failed"; }
(cd "$tmp/build" && cpack -G DEB) >"$tmp/cpack.log" 2>&1 \
    || { cat "$tmp/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$tmp"/build/vescat_*.deb)

# Package fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vescat ] || fail "package name is '$(field Package)'"
[ "$(field Section)" = science ] || fail "section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
for dep in libqt6widgets6 libqt6gui6 libqt6network6 libqt6printsupport6 libqt6core6 libc6 libzip4 libxlsxwriter fonts-noto-cjk fonts-arphic-uming qt6-translations-l10n; do
    field Depends | grep -q "$dep" || fail "Depends lacks $dep: $(field Depends)"
done

# Files.
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$tmp/files"
for f in /usr/bin/vescat /usr/bin/vescat-classify /usr/share/applications/$id.desktop /usr/share/metainfo/$id.metainfo.xml \
         /usr/share/mime/packages/$id.xml \
         /usr/share/icons/hicolor/scalable/apps/$id.svg; do
    grep -qx "$f" "$tmp/files" || fail "package lacks $f"
done
for size in 16 24 32 48 64 128 256; do
    grep -qx "/usr/share/icons/hicolor/${size}x$size/apps/$id.png" "$tmp/files" \
        || fail "package lacks the ${size}px icon"
done
# The banner's HTTP transfer and the printing, modules the program loads by their place relative
# to itself, in one folder.
module=$(grep -x '/usr/lib/\(.*/\)\?vescat/libvescat_http\.so' "$tmp/files" || true)
[ -n "$module" ] || fail "package lacks the HTTP module under /usr/lib"
grep -qx "$(dirname "$module")/libvescat_print.so" "$tmp/files" \
    || fail "package lacks the print module beside the HTTP module"
outside() { grep -v -e '^/usr/bin/' -e '^/usr/share/' -e "^$(dirname "$module")/" -e '/$' "$tmp/files"; }
if outside | grep -q .; then
    fail "files outside /usr/bin, /usr/share and the module's folder: $(outside)"
fi

# What is shipped validates.
dpkg-deb -x "$deb" "$tmp/root"
desktop-file-validate "$tmp/root/usr/share/applications/$id.desktop" || fail "desktop entry invalid"
appstreamcli validate --no-net "$tmp/root/usr/share/metainfo/$id.metainfo.xml" || fail "metainfo invalid"
appstreamcli validate-tree --no-net "$tmp/root" >/dev/null || fail "metainfo and desktop entry do not match"
# The program asks for the modules in the folder where the package puts them, by its absolute
# path (its text is UTF-16 in the program).
strings -el "$tmp/root/usr/bin/vescat" >"$tmp/strings"
grep -qxF "$(dirname "$module")" "$tmp/strings" \
    || fail "vescat does not look for its modules in $(dirname "$module")"
for m in libvescat_http.so libvescat_print.so; do
    grep -qxF "$m" "$tmp/strings" || fail "vescat does not ask for $m"
done
# The command line runs without a display and classifies a list.
classify="$tmp/root/usr/bin/vescat-classify"
env -u DISPLAY -u WAYLAND_DISPLAY "$classify" --help | grep -q 'vescat-classify' || fail "vescat-classify --help fails"
env -u DISPLAY -u WAYLAND_DISPLAY "$classify" -o "$tmp/out.xlsx" "$root/tests/list/fixtures/exchanger_slash.csv" 2>/dev/null \
    || fail "vescat-classify does not classify a list"
exec_line=$(sed -n 's/^Exec=//p' "$tmp/root/usr/share/applications/$id.desktop")
[ "$exec_line" = "vescat %f" ] || fail "Exec is '$exec_line'"
# The case file's type: named by the entry, and its glob taken in by shared-mime-info.
grep -qx 'MimeType=application/x-vescat-case;' "$tmp/root/usr/share/applications/$id.desktop" \
    || fail "the desktop entry does not open application/x-vescat-case"
update-mime-database "$tmp/root/usr/share/mime" || fail "the case file's type is refused"
grep -q '^[0-9]*:application/x-vescat-case:\*\.vescat$' "$tmp/root/usr/share/mime/globs2" \
    || fail "no glob *.vescat for application/x-vescat-case"

# The shipped program starts and keeps running until stopped.
set +e
QT_QPA_PLATFORM=offscreen timeout 3 "$tmp/root/usr/bin/vescat" >"$tmp/run.log" 2>&1
rc=$?
set -e
[ $rc = 124 ] || { cat "$tmp/run.log" >&2; fail "vescat ended with status $rc within 3 seconds"; }

if [ -n "${DEB_OUT:-}" ]; then
    cp "$deb" "$DEB_OUT/"
    deb=$DEB_OUT/$(basename "$deb")
elif [ $keep = 0 ]; then
    deb=$(basename "$deb")
fi
echo "check-package: all checks passed: $deb"
