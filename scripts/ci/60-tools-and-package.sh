#!/usr/bin/env bash
# CI leg: the calvorn tool against OpenSSL, an installed tree used by a
# consumer (CMake package, pkg-config, -lcalvorn), and the Debian packages
# built, installed with apt-get, used, and purged again. Builds into
# build-pkg.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/lib/common.sh

need_packages "${CALVORN_BASE_PACKAGES[@]}" "${CALVORN_TOOLS_PACKAGES[@]}"
build_tree build-pkg -DCALVORN_BUILD_TESTS=OFF -DCALVORN_BUILD_TOOLS=ON -DCALVORN_BUILD_EXAMPLES=OFF

status=0
for test in tests/tools/*_test.sh; do
    echo "-- ${test#tests/tools/}"
    CALVORN=build-pkg/tools/calvorn bash "$test" || status=1
done

echo "-- installed tree"
rm -rf build-pkg/stage
cmake --install build-pkg --prefix build-pkg/stage >/dev/null
bash tests/package/run.sh build-pkg/stage || status=1

echo "-- Debian packages"
rm -f build-pkg/*.deb
(cd build-pkg && cpack -G DEB >/dev/null)
packages=(libcalvorn1 libcalvorn-dev calvorn-tools)
for package in "${packages[@]}"; do
    ls build-pkg/"${package}"_*.deb >/dev/null || { echo "FAIL: no $package package" >&2; status=1; }
done
depends=$(dpkg-deb -f build-pkg/calvorn-tools_*.deb Depends)
case $depends in
    *"libcalvorn1 (= "*libmbedcrypto*) ;;
    *) echo "FAIL: calvorn-tools depends on '$depends'" >&2; status=1 ;;
esac

if [ "$(id -u)" -eq 0 ] && [ -n "${CI:-}" ]; then
    # Only CI installs into /usr; the packages go again whatever happens.
    trap 'DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "${packages[@]}" >/dev/null 2>&1 || true' EXIT
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./build-pkg/*.deb >/dev/null
    calvorn --version
    bash tests/package/run.sh /usr || status=1
else
    echo "(installing the packages is left to CI: run as root with CI=true)"
fi

[ "$status" -eq 0 ] && echo "tools and packages: all passed"
exit "$status"
