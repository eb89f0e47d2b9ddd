# Shared by the test scripts that start servers and programs of their own:
# a private work folder, the processes started (stopped in reverse order on
# exit; QUORVANE_KEEP_TEST_WORK=1 keeps the folder to look at), fail(),
# waitFor(), and the X server, window manager and session bus
# that the desktop tests run the program in. Source it; it sets an EXIT trap.

work=$(mktemp -d)
pids=()
# Commands run on exit before the processes are stopped.
atExit=()
cleanup() {
  for command in "${atExit[@]}"; do
    eval "$command" || true
  done
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  if [[ -n ${QUORVANE_KEEP_TEST_WORK:-} ]]; then
    echo "work folder kept: $work" >&2
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT

# fail MESSAGE: reports MESSAGE with the end of every log in the work folder.
fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/*.log; do
    [[ -s $log ]] && printf '%s:\n%s\n' "${log##*/}" "$(tail -n 20 "$log")" >&2
  done
  exit 1
}

# waitFor SECONDS COMMAND...: retries COMMAND until it succeeds.
waitFor() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# askUntil TRIES COMMAND...: COMMAND holds within TRIES tries 0.1 s apart.
# The bound counts tries, not seconds: a COMMAND that answers only once the
# program is free to (the Wine probe; xclip reading a selection from its
# owner) is not cut short by a program that is only busy on a loaded machine,
# and a condition that never comes still fails.
askUntil() {
  local tries=$1
  shift
  until "$@" >/dev/null 2>&1; do
    ((--tries > 0)) || return 1
    sleep 0.1
  done
}

# startXvfb [XVFB_OPTION...]: a private X server at 1280 x 1024 on a display
# number the server picks itself; exports DISPLAY and clears the other
# platforms, so that the program opens its window there.
startXvfb() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp "$@" 3>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  waitFor 30 test -s "$work/display" || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$work/display")"
  unset WAYLAND_DISPLAY
  export QT_QPA_PLATFORM=xcb
}

# startWindowManager: openbox on DISPLAY, which draws the frames and gives
# the focus; started again should the first one quit before it has taken
# over the screen.
startWindowManager() {
  local attempt wmPid deadline
  wmRunning() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
  for attempt in 1 2; do
    openbox >>"$work/openbox.log" 2>&1 &
    wmPid=$!
    pids+=("$wmPid")
    deadline=$((SECONDS + 45))
    until wmRunning || ! kill -0 "$wmPid" 2>/dev/null || ((SECONDS >= deadline)); do
      sleep 0.1
    done
    wmRunning && return 0
  done
  fail "openbox did not take over the screen"
}

# startSessionBus: a private session bus, exported as DBUS_SESSION_BUS_ADDRESS;
# the accessibility bus is started on it on demand.
startSessionBus() {
  dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" >"$work/dbus.log" 2>&1 &
  pids+=($!)
  waitFor 30 test -s "$work/bus" || fail "the session bus did not start"
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
  export DBUS_SESSION_BUS_ADDRESS
}
