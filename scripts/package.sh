#!/usr/bin/env bash
# Builds the Debian package of the desktop program for one architecture: a
# release build of the program alone, then CPack, as the workflow preset of
# that architecture:
#
#   bash scripts/package.sh [amd64|arm64]   (default amd64)
#
#   amd64  preset package, in build/package, built natively
#   arm64  preset package-arm64, in build/package-arm64, cross-built against
#          Debian's arm64 Qt installed beside the machine's own (multiarch)
#
# The package, quorvane_VERSION_ARCH.deb, lands in dist/. With
# SOURCE_DATE_EPOCH set, every time in the package is that one.
set -euo pipefail
cd "$(dirname "$0")/.."

architecture=${1:-amd64}
case $architecture in
  amd64) preset=package groups=(run package) ;;
  arm64) preset=package-arm64 groups=(arm64) ;;
  *)
    echo "usage: bash scripts/package.sh [amd64|arm64]" >&2
    exit 2
    ;;
esac
# The package's members get the modes Debian's own package builds give them,
# whatever the caller's umask.
umask 022

bash scripts/setup.sh "${groups[@]}"

cmake --workflow --preset "$preset"
rm -rf dist/_CPack_Packages
ls dist/quorvane_*_"$architecture".deb
