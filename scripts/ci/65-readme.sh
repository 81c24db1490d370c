#!/usr/bin/env bash
# CI leg: the README's shell blocks and C host example, run as printed in a
# copy of the tree (tests/readme/run.sh); as root with CI set it also
# installs and purges the Debian packages.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/lib/common.sh

need_packages "${CALVORN_BASE_PACKAGES[@]}" "${CALVORN_TOOLS_PACKAGES[@]}" git  # git: the copy of the tree
bash tests/readme/run.sh
