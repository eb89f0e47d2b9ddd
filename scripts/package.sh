#!/usr/bin/env bash
# Builds the Debian package of the desktop program: a release build of the
# program alone, then CPack. The package lands in dist/.
#
# Usage: bash scripts/package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

buildDir=${1:-build-package}
cmake -S . -B "$buildDir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVANE_BUILD_TESTS=OFF \
  -DQUORVANE_BUILD_BENCHMARKS=OFF -DQUORVANE_BUILD_UI=ON
cmake --build "$buildDir"
mkdir -p dist
(cd "$buildDir" && cpack -G DEB -B "$PWD/../dist")
rm -rf dist/_CPack_Packages
ls dist/quorvane_*.deb
