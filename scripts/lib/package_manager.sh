# Shared by the scripts that install or remove Debian packages: the package
# manager run as root, waiting while another process holds its locks. On a
# fresh machine unattended upgrades keep apt busy for the first minutes; a
# set-up then waits for them instead of failing at once. Source it.

# How long to wait for a lock, in seconds.
lockWait=1200

# useRoot [--no-prompt]: sets asRoot, what runs a command as root: nothing
# for root, sudo for anyone else. With --no-prompt only a sudo that asks for
# no password will do; returns 1 when there is none.
useRoot() {
  if [[ $(id -u) -eq 0 ]]; then
    asRoot=()
  elif [[ ${1:-} != --no-prompt ]]; then
    asRoot=(sudo)
  elif sudo -n true 2>/dev/null; then
    asRoot=(sudo -n)
  else
    return 1
  fi
}

# aptGet ARGUMENT...: apt-get as root (useRoot first), without questions.
# apt-get waits for dpkg's locks itself (DPkg::Lock::Timeout), but not for
# the package lists' (apt-get update) nor the downloads' (install): while one
# of those stops it, it is run again.
aptGet() {
  local deadline=$((SECONDS + lockWait)) errors status
  errors=$(mktemp)
  while true; do
    status=0
    # Messages in English, so that a lock is recognised in every locale.
    "${asRoot[@]}" env DEBIAN_FRONTEND=noninteractive LC_ALL=C \
      apt-get -o DPkg::Lock::Timeout="$lockWait" "$@" 2>"$errors" || status=$?
    cat "$errors" >&2
    if ((status == 0)) || ! grep -q '^E: Could not get lock' "$errors" || ((SECONDS >= deadline)); then
      rm -f "$errors"
      return "$status"
    fi
    echo "apt is busy; trying again" >&2
    sleep 2
  done
}
