# Shared by the tests that look at the program's main window on an X server:
# finding it by its caption, and its outer frame. Source it after session.sh;
# the functions set and read window, the main window's X id.

mainCaption='Weapon Quorvane'
# The outer frame that the design gives the main window, as outerGeometry
# tells it.
designedFrame='197,114 716x480'

# findMainWindow: waits for the main window of the program started as
# programPid and sets window; a program that ends first fails at once.
findMainWindow() {
  waitFor 60 mainWindowOrEnd || fail "the window did not appear"
  kill -0 "$programPid" 2>/dev/null || fail "the program ended before its window appeared"
  window=$(xdotool search --name "^$mainCaption\$" | head -n1)
}
mainWindowOrEnd() {
  xdotool search --name "^$mainCaption\$" || ! kill -0 "$programPid" 2>/dev/null
}

# frameExtents: the widths of the frame that the window manager draws around
# the main window, as LEFT,RIGHT,TOP,BOTTOM; empty before it has framed it.
frameExtents() { xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' '; }

# outerGeometry: the main window's outer frame, as X,Y WIDTHxHEIGHT: the
# client area's position and size plus the frame around it (none where the
# program draws its frame itself). Fails before the window manager has framed
# the window.
outerGeometry() {
  local extents info x y w h left right top bottom
  extents=$(frameExtents)
  [[ -n $extents ]] || return 1
  IFS=, read -r left right top bottom <<<"$extents"
  info=$(xwininfo -id "$window")
  x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  w=$(sed -n 's/.*Width: *//p' <<<"$info")
  h=$(sed -n 's/.*Height: *//p' <<<"$info")
  echo "$((x - left)),$((y - top)) $((w + left + right))x$((h + top + bottom))"
}

# expectDesignedFrame: the main window's outer frame becomes the designed one
# within 30 s.
expectDesignedFrame() {
  local deadline=$((SECONDS + 30))
  until [[ $(outerGeometry 2>/dev/null) == "$designedFrame" ]]; do
    ((SECONDS < deadline)) || fail "outer frame is $(outerGeometry), expected $designedFrame"
    sleep 0.1
  done
}
