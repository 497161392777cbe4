#!/bin/sh
# Installs a Vescat .deb into a fresh minimal Debian 12 system (debootstrap, in a chroot of a
# private mount namespace) without recommended packages, and starts the program there with the
# menu entry's command line, headless. Shows that the declared dependencies are enough, and that
# with a desktop's MIME tools a .vescat file opens with Vescat (xdg-mime).
#   sudo packaging/check-clean-install.sh <vescat_*.deb> [mirror]
# Needs root and network access to the mirror (default http://deb.debian.org/debian); installs
# debootstrap when missing.
set -eu

deb=$(realpath "${1:?usage: check-clean-install.sh <vescat_*.deb> [mirror]}")
mirror=${2:-http://deb.debian.org/debian}
[ "$(id -u)" = 0 ] || { echo "check-clean-install: needs root" >&2; exit 1; }
"$(dirname "$0")/../scripts/deps.sh" --only debootstrap

root=$(mktemp -d /tmp/vescat-clean.XXXXXX)
chmod 755 "$root"
trap 'rm -rf "$root"' EXIT
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.log" 2>&1 \
    || { tail -20 "$root.log" >&2; exit 1; }
rm -f "$root.log"
cp "$deb" "$root/tmp/vescat.deb"
cp /etc/resolv.conf "$root/etc/resolv.conf"

unshare -m sh -c "
    mount -t proc proc '$root/proc' && mount --rbind /dev '$root/dev' &&
    chroot '$root' /bin/sh -ec '
        export DEBIAN_FRONTEND=noninteractive HOME=/root QT_QPA_PLATFORM=offscreen
        apt-get update -q >/dev/null
        apt-get install -y -q --no-install-recommends /tmp/vescat.deb >/tmp/install.log 2>&1 ||
            { tail -20 /tmp/install.log; exit 1; }
        # A desktop has its MIME tools before the package comes, and their triggers take in the
        # case file type: with them a .vescat file opens with Vescat.
        apt-get remove -y -q vescat >/dev/null
        apt-get install -y -q --no-install-recommends xdg-utils shared-mime-info \
            desktop-file-utils >>/tmp/install.log 2>&1 || { tail -20 /tmp/install.log; exit 1; }
        apt-get install -y -q --no-install-recommends /tmp/vescat.deb >>/tmp/install.log 2>&1 ||
            { tail -20 /tmp/install.log; exit 1; }
        opener=\$(xdg-mime query default application/x-vescat-case)
        [ \"\$opener\" = org.orvane.Vescat.desktop ] ||
            { echo \"xdg-mime: application/x-vescat-case opens with \$opener\"; exit 1; }
        cmd=\$(sed -n \"s/^Exec=//p\" /usr/share/applications/org.orvane.Vescat.desktop | sed \"s/ %f//\")
        set +e
        timeout 3 \$cmd >/tmp/run.log 2>&1
        rc=\$?
        set -e
        [ \$rc = 124 ] || { cat /tmp/run.log; echo \"vescat ended with status \$rc\"; exit 1; }
        apt-get remove -y -q vescat >/dev/null
        [ ! -e /usr/bin/vescat ]
    '
"
echo "check-clean-install: installed, .vescat opening with Vescat, started from the menu entry and removed on a fresh Debian 12"
