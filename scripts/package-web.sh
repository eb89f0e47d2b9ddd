#!/usr/bin/env bash
# Builds the page for the browser: the core and the shared rules compiled to
# WebAssembly with Emscripten (preset web, in build/web), inside one
# self-contained file. Writes dist/quorvane.html, which works opened from
# disk, with no network, or from any static web host.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh web

cmake --preset web
cmake --build --preset web --target quorvane_html
mkdir -p dist
cp build/web/ui/quorvane.html dist/quorvane.html
ls -l dist/quorvane.html
