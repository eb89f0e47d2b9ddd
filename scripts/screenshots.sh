#!/usr/bin/env bash
# Takes the pictures of Quorvane that the README and the project's page show,
# from the real programs, into docs/images/:
#
#   quorvane-linux.png     the Qt program on a private Xvfb, in openbox's frame
#   quorvane-windows.png   the Windows program under Wine, on the same server
#   look-ENGINE-1024x768.png, phone-ENGINE-WIDTHxHEIGHT.png
#                          the page in the browser engines, wide and on a
#                          phone's screen (tests/web/phone_screenshots.py)
#
# It builds what it needs: the program alone with the preset release, the
# Windows program with the preset windows, the page with the preset web.
# Run it again when the look changes, and commit the pictures: the release
# never takes them, so that it stays the same from build to build.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh run ui-tests windows web
for preset in release windows; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target quorvane
done
cmake --preset web >/dev/null
cmake --build --preset web
images=$(pwd)/docs/images
xwdImage=$(pwd)/tests/lib/xwd_image.py

# A private X server with openbox, the main window's helpers and Wine's
# prefix; everything started ends with the script.
# shellcheck source=../tests/lib/window.sh
source tests/lib/window.sh
# shellcheck source=../cmake/wine-prefix.sh
source cmake/wine-prefix.sh

# parentOf X_WINDOW: the window's parent; 0x0, none, for the root window.
parentOf() { xwininfo -tree -id "$1" | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p'; }

# topLevel X_WINDOW: the window's ancestor that is a child of the root
# window: the window manager's frame around it, or the window itself where
# none frames it.
topLevel() {
  local id=$1 parent
  parent=$(parentOf "$id")
  while [[ $(parentOf "$parent") != 0x0 ]]; do
    id=$parent
    parent=$(parentOf "$id")
  done
  echo "$id"
}

# screenshot NAME X_WINDOW: the top-level window of X_WINDOW, once two dumps
# agree, as docs/images/NAME, in a palette of 64 colours as the page's
# pictures are.
screenshot() {
  dumpSettled "$(topLevel "$2")" "$work/window.xwd"
  /usr/bin/python3 "$xwdImage" png "$work/window.xwd" "$work/window.png"
  /usr/bin/python3 -c '
import sys

from PIL import Image

image = Image.open(sys.argv[1]).convert("RGB")
image.quantize(64).save(sys.argv[2], optimize=True)
print("docs/images/%s: %d x %d" % (sys.argv[3], *image.size))' "$work/window.png" "$images/$1" "$1"
}

# The Qt program, in the window manager's frame.
build/release/ui/quorvane >"$work/program.log" 2>&1 &
programPid=$!
pids+=("$programPid")
findMainWindow
expectDesignedFrame
screenshot quorvane-linux.png "$window"
kill "$programPid"
wait "$programPid" || true

# The Windows program, which draws its own frame under Wine.
atExit+=("wineserver -k")
makeWinePrefix "$work/prefix" >"$work/wineboot.log" 2>&1 || fail "the Wine prefix"
wine build/windows/ui/quorvane.exe >"$work/wine.log" 2>&1 &
programPid=$!
pids+=("$programPid")
findMainWindow
screenshot quorvane-windows.png "$window"

# The page in the browsers.
/usr/bin/python3 tests/web/phone_screenshots.py build/web/ui/quorvane.html "$images"
