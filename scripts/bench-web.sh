#!/usr/bin/env bash
# Builds the page and the web app (preset web) and measures them in each
# browser engine (headless Chromium, Firefox ESR, WebKitGTK): the page's
# start-up beside a blank page's in the same engine, one press of Calculate
# and the file's size; the app's first visit and its start from the service
# worker's cache beside a blank page kept the same way. Writes the figures
# into docs/web.md.
#
#   bash scripts/bench-web.sh [ROUNDS [ENGINE ...]]   (page loads of each
#   kind, default 15; engines chromium, firefox, webkit, default all)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh web

cmake --preset web >/dev/null
cmake --build --preset web --target quorvane_html quorvane_web_app
/usr/bin/python3 bench/web/page_benchmark.py build/web/ui/quorvane.html build/web/ui/web/app \
  docs/web.md "$@"
