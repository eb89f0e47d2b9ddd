#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything with warnings as
# errors and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

buildDir=${QUORVANE_BUILD_DIR:-build}
cmake -S . -B "$buildDir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_WARNINGS_AS_ERRORS=ON
cmake --build "$buildDir"
ctest --test-dir "$buildDir" --no-tests=error --output-on-failure -j "$(nproc)"

# The Debian package from that build: installed, run and purged again.
bash scripts/test-package.sh "$buildDir"

# The core on the x86 unit's arithmetic, and on aarch64 under qemu-user.
bash scripts/test-portable.sh

# The same suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then the fuzz targets over their seed corpora.
bash scripts/test-sanitized.sh
bash scripts/test-fuzz-corpus.sh
