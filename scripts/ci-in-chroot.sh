#!/bin/sh
# Runs the whole CI (.ci/run) from a clean clone of the checked-out commit inside a fresh minimal
# Debian 12 (debootstrap --variant=minbase bookworm), so that nothing the scripts use can come
# from this machine's own installs. Only /proc, /sys, a private /dev/pts and /dev/shm are mounted
# into it, in a mount namespace of its own; the network is reached through the host's resolver
# settings. Prints how long each step took.
#   sudo scripts/ci-in-chroot.sh [mirror]      (default http://deb.debian.org/debian)
# Environment: CHROOT_KEEP=1 keeps the chroot afterwards (its path is printed); CHROOT_DIR=<dir>
# puts it there (default a new folder under /var/tmp). Needs root and the network; installs
# debootstrap and git when missing. Uncommitted changes are not part of the clone.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
mirror=${1:-http://deb.debian.org/debian}
fail() { echo "ci-in-chroot: $*" >&2; exit 1; }
[ "$(id -u)" = 0 ] || fail "needs root (debootstrap, chroot and mounts)"
"$here/scripts/deps.sh" --only debootstrap git

commit=$(git -C "$here" rev-parse HEAD)
[ -z "$(git -C "$here" status --porcelain --untracked-files=no)" ] \
    || echo "ci-in-chroot: uncommitted changes are left out; testing $commit" >&2

target=${CHROOT_DIR:-$(mktemp -d /var/tmp/vescat-ci.XXXXXX)}
mkdir -p "$target"
chmod 755 "$target"
cleanup() {
    if [ "${CHROOT_KEEP:-0}" = 1 ]; then
        echo "ci-in-chroot: chroot kept in $target"
    else
        rm -rf "$target"
    fi
}
trap cleanup EXIT

started=$(date +%s)
step() { echo "ci-in-chroot: $* ($(($(date +%s) - started)) s)"; }

debootstrap --variant=minbase bookworm "$target" "$mirror" >"$target.debootstrap.log" 2>&1 \
    || { tail -20 "$target.debootstrap.log" >&2; fail "debootstrap failed"; }
rm -f "$target.debootstrap.log"
step "minimal Debian 12 made"

git clone --quiet --no-local --no-checkout "$here" "$target/src/vescat"
git -C "$target/src/vescat" checkout --quiet --detach "$commit"
cp /etc/resolv.conf "$target/etc/resolv.conf"
step "clean clone of $commit copied in"

# The mounts live in the namespace of the `unshare` below and end with it.
status=0
unshare --mount --propagation private sh -ec "
    mount -t proc proc '$target/proc'
    mount -t sysfs sysfs '$target/sys'
    mkdir -p '$target/dev/pts' '$target/dev/shm'
    mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts '$target/dev/pts'
    [ -e '$target/dev/ptmx' ] || ln -s pts/ptmx '$target/dev/ptmx'
    mount -t tmpfs -o mode=1777 tmpfs '$target/dev/shm'
    exec chroot '$target' /usr/bin/env -i HOME=/root TERM=dumb \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        /bin/bash -c 'cd /src/vescat && .ci/run'
" || status=$?

if [ $status = 0 ]; then
    step ".ci/run passed"
else
    step ".ci/run failed with status $status"
fi
exit $status
