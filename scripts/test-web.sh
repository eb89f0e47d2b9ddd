#!/usr/bin/env bash
# The browser: the core, its whole test suite and the page compiled to
# WebAssembly with Emscripten (preset web), then every test: the core's suite
# under Node.js with the same digits as the other builds, and the page and
# the web app driven in three browser engines: Chromium, Firefox ESR and
# WebKitGTK, the app also hosted on nginx as docs/hosting.md says; and the
# project's site, made from a small release, as a visitor meets it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh web

cmake --workflow --preset web
