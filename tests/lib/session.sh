# Shared by the test scripts that start servers and programs of their own:
# a private work folder, the processes started (stopped in reverse order on
# exit), fail() and waitFor(). Source it; it sets an EXIT trap.

work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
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
