#!/usr/bin/env bash
# Builds the Windows downloads on Linux: the program cross-built with
# MinGW-w64 (preset windows, in build/windows) and its NSIS installer. Writes
# dist/quorvane.exe, the portable program, and
# dist/quorvane-<version>-setup.exe, the installer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh windows

cmake --preset windows
cmake --build --preset windows --target quorvane quorvane_setup
mkdir -p dist
cp build/windows/ui/quorvane.exe dist/quorvane.exe
cp build/windows/packaging/windows/quorvane-*-setup.exe dist/
ls -l dist/quorvane.exe dist/quorvane-*-setup.exe
