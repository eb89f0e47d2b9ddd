#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine with everything, builds everything with
# warnings as errors (the ci preset) and runs the whole test suite, the tests
# labelled slow included; then the Debian package, the core on the x86 unit
# and on aarch64, the arm64 Debian package under qemu-user, both packages in
# fresh Debian 12, 13 and testing roots, Windows under Wine, the page in
# three browser engines (Chromium, Firefox ESR and WebKitGTK) and on a real
# nginx, the sanitizers and the fuzz corpora; last
# the release, made twice and compared byte for byte, and its source archive
# built on its own.
# Each build is a workflow preset of CMakePresets.json: configure, build and
# test (cmake --workflow --preset NAME), in build/NAME.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh test
# Every workflow's tests run on every core.
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}

cmake --workflow --preset ci

# The Debian package from that build: installed, run and purged again.
bash scripts/test-package.sh build/ci

# The core on the x86 unit's arithmetic with plain 64-bit integer code, and
# cross-compiled for aarch64 under qemu-user (GoogleTest built for it from
# Debian's sources): every build must give the same digits.
cmake --workflow --preset x87
cmake --workflow --preset aarch64

# The Debian package for arm64, cross-built against Debian's arm64 Qt
# (multiarch), checked like the amd64 one, and its program run under
# qemu-user on a private X server with real keys and clicks.
bash scripts/test-package-arm64.sh

# Both packages on the Debian releases users run, in fresh minimal roots made
# with debootstrap: Debian 13, 12 and testing on amd64, installed from a
# signed apt repository with each release's own apt by the README's steps,
# and Debian 13 on arm64 under qemu-user; each runs the program, refuses a
# changed index and passes its own lintian and appstreamcli.
bash scripts/test-debian-roots.sh

# Windows: the core's suite, the Windows program and its installer,
# cross-built with MinGW-w64 and run under Wine.
bash scripts/test-windows.sh

# The browser: the core and the page compiled to WebAssembly with
# Emscripten; the core's suite under Node.js, the page and the web app in
# three engines: Chromium, Firefox ESR and WebKitGTK.
bash scripts/test-web.sh

# The same suite again under AddressSanitizer and UndefinedBehaviorSanitizer
# (each stops its test at the first report), then the fuzz targets, built
# with clang, once over their seed corpora.
cmake --workflow --preset sanitize
cmake --workflow --preset fuzz

# The release: made twice from two clones under different conditions and
# compared byte for byte, the version read back out of every file, and the
# source archive built and tested with the dev workflow on its own.
bash scripts/test-release.sh
