#!/usr/bin/env bash
# Builds the Windows downloads on Linux: the program cross-built with
# MinGW-w64 (preset windows, in build/windows) and its NSIS installer. Writes
# dist/quorvane.exe, the portable program, and
# dist/quorvane-<version>-setup.exe, the installer.
#
# With QUORVANE_SIGN_CERT and QUORVANE_SIGN_KEY (scripts/lib/signing_keys.sh)
# both are signed with Authenticode, and so is the uninstaller inside the
# installer; the installer installs the signed program.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=lib/signing_keys.sh
source scripts/lib/signing_keys.sh

bash scripts/setup.sh windows

cmake --preset windows
mkdir -p dist
if authenticodeKeysGiven; then
  cmake --build --preset windows --target quorvane_signed
  cp build/windows/packaging/windows/signed/quorvane.exe dist/quorvane.exe
  cp build/windows/packaging/windows/signed/quorvane-*-setup.exe dist/
else
  cmake --build --preset windows --target quorvane quorvane_setup
  cp build/windows/ui/quorvane.exe dist/quorvane.exe
  cp build/windows/packaging/windows/quorvane-*-setup.exe dist/
fi
ls -l dist/quorvane.exe dist/quorvane-*-setup.exe
