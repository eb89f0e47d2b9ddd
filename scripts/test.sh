#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine with everything, builds everything with
# warnings as errors (the ci preset) and runs the whole test suite, the tests
# labelled slow included; then the Debian package, the core on the x86 unit
# and on aarch64, Windows under Wine, the page in the browser, the sanitizers
# and the fuzz corpora.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh test

bash scripts/build-and-test.sh ci

# The Debian package from that build: installed, run and purged again.
bash scripts/test-package.sh build/ci

# The core on the x86 unit's arithmetic, and on aarch64 under qemu-user.
bash scripts/test-portable.sh

# Windows: the core's suite, the Windows program and its installer,
# cross-built with MinGW-w64 and run under Wine.
bash scripts/test-windows.sh

# The browser: the core's suite under Node.js and the page in headless
# Chromium, compiled to WebAssembly with Emscripten.
bash scripts/test-web.sh

# The same suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then the fuzz targets over their seed corpora.
bash scripts/test-sanitized.sh
bash scripts/test-fuzz-corpus.sh
