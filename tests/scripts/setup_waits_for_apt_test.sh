#!/usr/bin/env bash
# scripts/setup.sh installs while another process holds one of apt's locks,
# as unattended upgrades do on a fresh machine: it must wait for the lock and
# then succeed, not fail at once. Each lock is held for a few seconds by a
# process that takes it the way apt does (a POSIX record lock).
#
# Nothing on the machine changes: apt and dpkg work on a private copy of the
# package database. dpkg-query is shown an empty one, so that setup.sh finds
# the group's packages missing and runs apt-get update and install; apt is
# shown the real list of installed packages and no package source, so that
# the update fetches nothing and the install finds everything in place. Both
# still take their locks, in the private folder. Needs root: setup.sh would
# otherwise run apt through sudo, which drops the private settings.
#
# Usage: setup_waits_for_apt_test.sh PATH_TO_SETUP_SH
set -euo pipefail

setup=${1:?usage: setup_waits_for_apt_test.sh PATH_TO_SETUP_SH}
if [[ $(id -u) -ne 0 ]]; then
  echo "SKIP: setup.sh runs apt as root only through sudo"
  exit 77
fi
# shellcheck source=../lib/session.sh
source "$(dirname "$0")/../lib/session.sh"

mkdir -p "$work/dpkg-query/info" "$work/dpkg-query/updates" "$work/apt/admin" \
  "$work/apt/state/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/log" \
  "$work/apt/sources.list.d"
: >"$work/dpkg-query/status"
cp /var/lib/dpkg/status "$work/apt/admin/status"
: >"$work/apt/sources.list"
cat >"$work/apt/apt.conf" <<CONF
Dir::State "$work/apt/state";
Dir::State::status "$work/apt/admin/status";
Dir::Cache "$work/apt/cache";
Dir::Log "$work/apt/log";
Dir::Etc::SourceList "$work/apt/sources.list";
Dir::Etc::SourceParts "$work/apt/sources.list.d";
CONF
export APT_CONFIG=$work/apt/apt.conf DPKG_ADMINDIR=$work/dpkg-query
[[ $(apt-config shell status Dir::State::status) == "status='$work/apt/admin/status'" ]] ||
  fail "apt does not use the private package database"

# holdLock FILE SECONDS: holds FILE's lock for SECONDS from when it returns.
holdLock() {
  /usr/bin/python3 -c '
import fcntl, os, sys, time
fd = os.open(sys.argv[1], os.O_RDWR | os.O_CREAT, 0o640)
fcntl.lockf(fd, fcntl.LOCK_EX)
open(sys.argv[3], "w").close()
time.sleep(float(sys.argv[2]))
' "$1" "$2" "$work/held" &
  pids+=($!)
  waitFor 10 test -e "$work/held" || fail "could not take $1"
  rm "$work/held"
}

# dpkg's front-end lock, which apt-get install takes first; the package
# lists', which apt-get update takes; the downloads', which install takes.
held=3
for lock in admin/lock-frontend state/lists/lock cache/archives/lock; do
  holdLock "$work/apt/$lock" "$held"
  start=$SECONDS
  bash "$setup" build >"$work/setup.log" 2>&1 || fail "setup.sh with $lock held"
  ((SECONDS - start >= held - 1)) || fail "setup.sh did not wait for $lock"
  grep -q 'Installing: ' "$work/setup.log" || fail "setup.sh installed nothing"
done
echo "PASS: setup.sh waited for apt's locks, each held for $held s"
