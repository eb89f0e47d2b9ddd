#!/usr/bin/env bash
# Builds the page (preset web) and measures it in Debian's headless Chromium:
# its start-up beside a blank page's, one press of Calculate and the file's
# size. Writes the figures into docs/web.md.
#
#   bash scripts/bench-web.sh [ROUNDS]   (page loads of each kind, default 15)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh web

cmake --preset web >/dev/null
cmake --build --preset web --target quorvane_html
/usr/bin/python3 bench/web/page_benchmark.py build/web/ui/quorvane.html docs/web.md "$@"
