# Sourced by the scripts that cross-build Debian's own source packages (qt-mingw.sh,
# xlsx-mingw.sh): source packages through a private apt configuration, a deb-src entry for every
# deb entry of the system's own, so that no mirror is written anywhere and the system's sources
# stay as they are. Needs say and fail from the script that sources it.
#   debian_source_apt <folder>                  the private configuration, its lists fetched
#   debian_source_fetch <package> <version> <folder>   the source unpacked into <folder>/src
aptopts=()
debian_source_apt() {
    local apt=$1/apt f n=0
    mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial"
    : >"$apt/sources.list"
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$apt/sources.list"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        n=$((n + 1))
        # Deb822 stanzas: keep those that give binary packages, with source packages instead.
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /(^|\n)Types:[^\n]*deb([ \t\n]|$)/ && !/(^|\n)Enabled:[ \t]*no/ {
                 sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); print }' "$f" >"$apt/parts/$n.sources"
    done
    [ -s "$apt/sources.list" ] || [ "$n" -gt 0 ] || fail "no apt entries in /etc/apt to derive source entries from"
    # A slow or flaky network is tried again rather than taken for a missing package.
    aptopts=(-o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts="$apt/parts"
        -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o APT::Sandbox::User=root
        -o Acquire::Retries=3)
    apt-get "${aptopts[@]}" -qq update >&2 \
        || fail "apt-get update of the source entries derived from /etc/apt failed (network?)"
}

debian_source_fetch() {
    local package=$1 version=$2 dir=$3 dsc
    mkdir -p "$dir"
    (cd "$dir" && apt-get "${aptopts[@]}" -qq source --download-only "$package=$version") >&2 \
        || fail "the source of $package $version could not be fetched: the network failed, or the" \
            "archive of the system's apt entries no longer has this version (see apt's message above)"
    dsc=$(ls "$dir"/"${package}"_*.dsc)
    dpkg-source --no-check -x "$dsc" "$dir/src" >/dev/null || fail "unpacking $dsc failed"
}
