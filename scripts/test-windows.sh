#!/usr/bin/env bash
# Windows, from Linux: the core, its whole test suite, the Windows program and
# its installer cross-built with MinGW-w64 (preset windows, which builds
# GoogleTest for Windows from Debian's sources), then every test run under
# Wine in one fresh Wine prefix: the core suite with the same digits as on
# Linux, the program driven on a private X server, and the installer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh windows

# One fresh Wine prefix for the core's tests, which cmake/wine-run.sh runs in
# it, with one Wine server that serves them all from the first to the last; a
# new prefix takes Wine some seconds to set up, done once here.
# shellcheck source=../cmake/wine-prefix.sh
source cmake/wine-prefix.sh
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
inFreshWinePrefix cmake --workflow --preset windows
