#!/usr/bin/env bash
# Builds the Debian package of the desktop program: a release build of the
# program alone (preset package, in build/package), then CPack: the workflow
# preset package. The package lands in dist/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh run package

cmake --workflow --preset package
rm -rf dist/_CPack_Packages
ls dist/quorvane_*.deb
