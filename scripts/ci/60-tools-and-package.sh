#!/usr/bin/env bash
# CI leg: the calvorn tool against OpenSSL; installed trees (two library
# layouts) used by a consumer (CMake package, pkg-config, -lcalvorn); the
# Debian packages checked with lintian and for what they depend on, then
# installed with apt-get, used, and purged again. Builds into build-pkg.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/lib/common.sh

need_packages "${CALVORN_BASE_PACKAGES[@]}" "${CALVORN_TOOLS_PACKAGES[@]}" lintian
build_tree build-pkg -DCALVORN_BUILD_TESTS=OFF -DCALVORN_BUILD_TOOLS=ON -DCALVORN_BUILD_EXAMPLES=OFF \
    -DCMAKE_INSTALL_LIBDIR=lib

status=0
failed() { echo "FAIL: $*" >&2; status=1; }
for test in tests/tools/*_test.sh; do
    echo "-- ${test#tests/tools/}"
    CALVORN=build-pkg/tools/calvorn bash "$test" || status=1
done

for layout in lib lib/x86_64-linux-gnu; do
    echo "-- installed tree, libraries in $layout"
    build_tree build-pkg -DCMAKE_INSTALL_LIBDIR="$layout" >/dev/null  # the tool's run-time path changes
    rm -rf build-pkg/stage
    cmake --install build-pkg --prefix build-pkg/stage >/dev/null
    bash tests/package/run.sh build-pkg/stage || status=1
    for page in man/man1/calvorn.1.gz man/man3/calvorn.3.gz doc/calvorn/LICENSE doc/calvorn/THIRD-PARTY-NOTICES; do
        [ -f "build-pkg/stage/share/$page" ] || failed "cmake --install left out $page"
    done
    [ -f build-pkg/stage/share/bash-completion/completions/calvorn ] || failed "cmake --install left out the bash completion"
done
build_tree build-pkg -DCMAKE_INSTALL_LIBDIR=lib >/dev/null

echo "-- Debian packages"
rm -f build-pkg/*.deb
(cd build-pkg && cpack -G DEB >/dev/null)
packages=(libcalvorn1 libcalvorn-dev calvorn-tools)
for package in "${packages[@]}"; do
    deb=$(ls build-pkg/"${package}"_*.deb 2>>build-pkg/ls.log) || { failed "no $package package"; continue; }
    # Read whole before grep -q: under pipefail an early grep exit breaks the
    # writer's pipe (tar exits 141) and fails a package that is right.
    listing=$(dpkg-deb -c "$deb")
    grep -q "usr/share/doc/$package/copyright$" <<<"$listing" || failed "$package has no copyright file"
    copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - "./usr/share/doc/$package/copyright")
    grep -q "^License: Apache-2.0$" <<<"$copyright" || failed "$package's copyright names no Apache-2.0 licence"
done
depends() { dpkg-deb -f build-pkg/"$1"_*.deb Depends; }
case $(depends calvorn-tools) in
    *"libcalvorn1 (= "*libmbedcrypto*) ;;
    *) failed "calvorn-tools depends on '$(depends calvorn-tools)'" ;;
esac
# Mbed TLS is inside the library: nothing of it is needed at run time or to build a host.
case $(depends libcalvorn1) in *mbed*) failed "libcalvorn1 depends on '$(depends libcalvorn1)'" ;; esac
case $(depends libcalvorn-dev) in *mbed*) failed "libcalvorn-dev depends on '$(depends libcalvorn-dev)'" ;; esac
contents=$(mktemp -d "${TMPDIR:-/tmp}/calvorn-debs.XXXXXX")
for deb in build-pkg/*.deb; do dpkg-deb -x "$deb" "$contents"; done
cmake -DREADELF=readelf -DNM=nm -DLIBRARY="$contents/usr/lib/libcalvorn.so.1.0.0" -DALLOW_MBEDTLS=OFF \
    -P tests/frame/check_needed.cmake >/dev/null || failed "the packaged libcalvorn.so.1 needs more than libc.so.6"
grep -q '^prefix=/usr$' "$contents/usr/lib/pkgconfig/calvorn.pc" || failed "packaged calvorn.pc: $(head -3 "$contents/usr/lib/pkgconfig/calvorn.pc")"
grep -qi '^Requires' "$contents/usr/lib/pkgconfig/calvorn.pc" && failed "packaged calvorn.pc has Requires"
file "$contents/usr/bin/calvorn" | grep -q ', stripped' || failed "the packaged tool is not stripped"
[ -f "$contents/usr/share/bash-completion/completions/calvorn" ] || failed "no bash completion in the packages"
for page in man1/calvorn.1.gz man3/calvorn.3.gz; do
    [ -f "$contents/usr/share/man/$page" ] || failed "no $page in the packages"
done
rm -rf "$contents"
# Errors fail; warnings are shown.
lintian --fail-on error build-pkg/*.deb || failed "lintian reports errors"

if [ "$(id -u)" -eq 0 ] && [ -n "${CI:-}" ]; then
    # Only CI installs into /usr; the packages go again whatever happens.
    trap '(apt_get purge -y -qq "${packages[@]}") >/dev/null 2>&1 || true' EXIT
    apt_get install -y -qq ./build-pkg/*.deb >/dev/null
    calvorn --version
    man -w calvorn >/dev/null && man -w 3 calvorn >/dev/null || failed "man calvorn / man 3 calvorn not found"
    bash tests/package/run.sh /usr || status=1
else
    echo "(installing the packages is left to CI: run as root with CI=true)"
fi

[ "$status" -eq 0 ] && echo "tools and packages: all passed"
exit "$status"
