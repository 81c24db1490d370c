#!/usr/bin/env bash
# CI leg: Debian 13 natively. A minimal trixie system made with debootstrap
# from the machine's own Debian archive, with trixie's packages only (Mbed
# TLS 3.6, g++ 14); a copy of the work tree runs ./scripts/test.sh (the
# default suite) and ./scripts/demo.sh in it as root. The system is cached
# as a tarball in build-debian13/ and unpacked for each run; the mounts live
# in a mount namespace of the leg's own, so they end with it, and the
# unpacked system is removed afterwards. Outside it, this machine's Mbed TLS
# headers with trixie's library (and the reverse) must be refused at
# configure time, and trixie's headers and library together accepted.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/lib/common.sh
. scripts/lib/debian_archive.sh

if [ "$(id -u)" -ne 0 ]; then
    echo "the Debian 13 leg needs root (debootstrap, chroot, mount); skipped" >&2
    exit 0
fi
need_packages "${CALVORN_BASE_PACKAGES[@]}" debootstrap debian-archive-keyring git
start=$SECONDS
suite=trixie
work=$PWD/build-debian13
root=$work/root
mirror=$(debian_mirror)
# What test.sh and demo.sh install for themselves, named for trixie, so
# that nothing is fetched inside (the system has no network set up).
packages=$(IFS=,; echo "${CALVORN_BASE_PACKAGES[*]},${CALVORN_TOOLS_PACKAGES[*]}")
cache=$work/$suite-$(printf '%s\n' "$mirror" "$packages" | sha256sum | cut -c1-16).tar

remove_root() {
    [ -d "$root" ] || return 0
    # The mount list is read whole: under pipefail an early grep -q exit
    # could break findmnt's pipe and hide a mount.
    if grep -q "^$root\(/\|$\)" <<<"$(findmnt -rno TARGET)"; then
        echo "still mounted under $root; left in place" >&2
        return 1
    fi
    rm -rf --one-file-system "$root"
}
trap remove_root EXIT
remove_root

# A month-old system is made again, with the point release's packages.
if [ -n "$(find "$cache" -mtime +30 2>/dev/null)" ]; then rm -f "$cache"; fi
if [ ! -f "$cache" ]; then
    echo "-- debootstrap $suite from $mirror (once; cached as ${cache#"$PWD"/})"
    rm -f "$work"/$suite-*.tar
    mkdir -p "$work"
    debootstrap --variant=minbase --keyring="$CALVORN_ARCHIVE_KEYRING" --include="$packages" \
        "$suite" "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
        { tail -20 "$work/debootstrap.log" >&2; exit 1; }
    rm -rf "$root/var/cache/apt/archives/"*.deb
    tar -C "$root" --numeric-owner -cf "$cache.partial" . && mv "$cache.partial" "$cache"
    rm -rf --one-file-system "$root"
fi
mkdir -p "$root"
tar -C "$root" --numeric-owner -xf "$cache"

echo "-- the work tree, copied into $suite"
mkdir -p "$root/calvorn"
git ls-files -z --cached --others --exclude-standard | xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
    tar --null -T - -cf - | tar -C "$root/calvorn" -xf -

# Inside: the versions this leg is about, the README's two commands, no
# compiler warning, and Mbed TLS taken from its own CMake package.
inside='set -eo pipefail
cd /calvorn
echo "Debian $(cat /etc/debian_version), $(g++ --version | head -1), Mbed TLS $(dpkg-query -W -f="\${Version}" libmbedtls-dev)"
export CALVORN_APT_UPDATED=1 HOME=/root LANG=C.UTF-8
./scripts/test.sh 2>&1 | tee /tmp/test.log
./scripts/demo.sh >/tmp/demo.log 2>&1 || { cat /tmp/demo.log; exit 1; }
echo "demo: passed"
if grep -h -A3 "warning:" /tmp/test.log /tmp/demo.log; then echo "FAIL: compiler warnings" >&2; exit 1; fi
grep -q "^MbedTLS_DIR:PATH=/usr/lib/.*/cmake/MbedTLS$" build/CMakeCache.txt ||
    { echo "FAIL: Mbed TLS was not taken from its CMake package" >&2; exit 1; }'
# A namespace of its own: the mounts go when it ends, however the leg ends.
unshare --mount --propagation private bash -c '
    set -e
    root=$1
    mount -t proc proc "$root/proc"
    mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
    mount -t tmpfs tmpfs "$root/dev/shm"
    for node in null zero full random urandom tty; do
        [ -e "$root/dev/$node" ] || touch "$root/dev/$node"
        mount --bind "/dev/$node" "$root/dev/$node"
    done
    exec chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin bash -c "$2"
' leg "$root" "$inside"

echo "-- Mbed TLS headers and library of two versions are refused"
# Trixie's Mbed TLS as another installation under a prefix of its own.
other=$work/mbedtls3
rm -rf "$other"
mkdir -p "$other/include" "$other/lib"
cp -r "$root/usr/include/mbedtls" "$root/usr/include/psa" "$other/include/"
cp "$root"/usr/lib/*/libmbedcrypto.a "$other/lib/"
configure_with() {
    rm -rf "$work/configure"
    cmake -S . -B "$work/configure" -DCALVORN_BUILD_TESTS=OFF -DCALVORN_BUILD_TOOLS=OFF "$@" >"$work/configure.log" 2>&1
}
for pair in "-DMbedTLS_INCLUDE_DIR=/usr/include -DMbedTLS_CRYPTO_LIBRARY=$other/lib/libmbedcrypto.a" \
    "-DMbedTLS_INCLUDE_DIR=$other/include"; do
    # shellcheck disable=SC2086 # two arguments at most, no spaces in them
    if configure_with $pair; then
        echo "FAIL: accepted $pair" >&2
        exit 1
    fi
    grep -q 'headers and library do not match' "$work/configure.log" || { cat "$work/configure.log" >&2; exit 1; }
    sed -n '/do not match/,/library /p' "$work/configure.log" | grep .
done
# Named by prefix or by files, the pair is accepted, and the library links
# that installation's own archive.
for pair in "-DMbedTLS_ROOT=$other" \
    "-DMbedTLS_INCLUDE_DIR=$other/include -DMbedTLS_CRYPTO_LIBRARY=$other/lib/libmbedcrypto.a"; do
    # shellcheck disable=SC2086
    configure_with $pair || { cat "$work/configure.log" >&2; exit 1; }
    grep -qx "MbedTLS_CRYPTO_STATIC_LIBRARY:FILEPATH=$other/lib/libmbedcrypto.a" "$work/configure/CMakeCache.txt" ||
        { echo "FAIL: with $pair the archive is $(grep '^MbedTLS_CRYPTO_STATIC_LIBRARY' "$work/configure/CMakeCache.txt")" >&2; exit 1; }
    grep 'Found MbedTLS' "$work/configure.log"
done
rm -rf "$work/configure" "$other"
echo "debian13 leg: $((SECONDS - start)) s"
