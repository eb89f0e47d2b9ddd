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

# screenshot NAME X,Y WIDTHxHEIGHT: that part of the screen, once two dumps
# agree, as docs/images/NAME, in a palette of 64 colours as the page's
# pictures are.
screenshot() {
  local x y w h
  IFS=', x' read -r x y w h <<<"$2 $3"
  dumpSettled "$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')" "$work/root.xwd"
  /usr/bin/python3 "$xwdImage" png "$work/root.xwd" "$work/root.png"
  /usr/bin/python3 - "$work/root.png" "$x" "$y" "$w" "$h" "$images/$1" <<'EOF'
import sys

from PIL import Image

x, y, w, h = (int(v) for v in sys.argv[2:6])
image = Image.open(sys.argv[1]).convert("RGB").crop((x, y, x + w, y + h))
image.quantize(64).save(sys.argv[6], optimize=True)
EOF
  echo "docs/images/$1: $3"
}

# The Qt program, in the window manager's frame.
build/release/ui/quorvane >"$work/program.log" 2>&1 &
programPid=$!
pids+=("$programPid")
findMainWindow
expectDesignedFrame
read -r position size <<<"$(outerGeometry)"
screenshot quorvane-linux.png "$position" "$size"
kill "$programPid"
waitFor 30 eval '! kill -0 "$programPid"'

# The Windows program, which draws its own frame under Wine.
atExit+=("wineserver -k")
makeWinePrefix "$work/prefix" >"$work/wineboot.log" 2>&1 || fail "the Wine prefix"
wine build/windows/ui/quorvane.exe >"$work/wine.log" 2>&1 &
programPid=$!
pids+=("$programPid")
findMainWindow
info=$(xwininfo -id "$window")
screenshot quorvane-windows.png \
  "$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info"),$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")" \
  "$(sed -n 's/.*Width: *//p' <<<"$info")x$(sed -n 's/.*Height: *//p' <<<"$info")"

# The page in the browsers.
/usr/bin/python3 tests/web/phone_screenshots.py build/web/ui/quorvane.html "$images"
