#!/usr/bin/env bash
# Builds the page for the browser: the core and the shared rules compiled to
# WebAssembly with Emscripten (preset web, in build/web), inside one
# self-contained file. Writes dist/quorvane.html, which works opened from
# disk, with no network, or from any static web host, and dist/web/, the
# same page as an installable web app for any static web host: index.html,
# its manifest, icons and service worker, with dist/web-headers/, the
# response headers for its host (docs/hosting.md). The same commit gives the
# same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh web

cmake --preset web
cmake --build --preset web --target quorvane_html quorvane_web_app
mkdir -p dist
cp build/web/ui/quorvane.html dist/quorvane.html
rm -rf dist/web
mkdir dist/web
cp build/web/ui/web/app/* dist/web/
rm -rf dist/web-headers
mkdir dist/web-headers
cp build/web/ui/web/headers/* dist/web-headers/
ls -l dist/quorvane.html dist/web dist/web-headers
