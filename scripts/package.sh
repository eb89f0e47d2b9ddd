#!/usr/bin/env bash
# Builds the Debian package of the desktop program: a release build of the
# program alone (preset package, in build/package), then CPack: the workflow
# preset package. The package lands in dist/. With SOURCE_DATE_EPOCH set,
# every time in the package is that one.
set -euo pipefail
cd "$(dirname "$0")/.."
# The package's members get the modes Debian's own package builds give them,
# whatever the caller's umask.
umask 022

bash scripts/setup.sh run package

cmake --workflow --preset package
rm -rf dist/_CPack_Packages
ls dist/quorvane_*.deb
