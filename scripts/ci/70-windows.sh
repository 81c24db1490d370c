#!/usr/bin/env bash
# CI leg: cross-builds calvorn.dll for x86-64 and 32-bit x86 and runs the
# export-table checks and the Windows host tests under Wine, both
# architectures (wine32 comes from Debian's i386 architecture).
set -euo pipefail
cd "$(dirname "$0")/../.."
exec scripts/windows/test.sh x86_64 i686
