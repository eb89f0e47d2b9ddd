#!/usr/bin/env bash
# A user who reads the README installs Quorvane from the project's site:
#
#   site_apt_test.sh SITE_FOLDER HEADERS_FOLDER README
#
# SITE_FOLDER is the site of a signed release (dist/site, with its apt/),
# served by an nginx of the test's own as docs/hosting.md says
# (tests/web/site_nginx.py). The README's own commands under "Debian,
# Raspberry Pi OS and derivatives" run as they stand, with three changes:
# the repository's address is the test's server, the keyring and the
# source file go to an apt of the test's own (tests/lib/private_apt.sh)
# rather than the machine's, and sudo is left out (the test is root). They
# must install the newest quorvane of the site's repository, whose menu
# entry and program are then in place; the package is purged however the
# test ends. Needs root: without it, or when a quorvane package is already
# installed, the test is skipped (77).
set -euo pipefail

usage="usage: site_apt_test.sh SITE_FOLDER HEADERS_FOLDER README"
site=$(cd "${1:?$usage}" && pwd)
headers=$(cd "${2:?$usage}" && pwd)
readme=${3:?$usage}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

# shellcheck source=../lib/private_apt.sh
source "$here/../lib/private_apt.sh"
skipUnlessFreeToInstall

# shellcheck source=../lib/session.sh
source "$here/../lib/session.sh"
# shellcheck source=../../scripts/lib/package_manager.sh
source "$root/scripts/lib/package_manager.sh"
useRoot
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
installed() {
  [[ $(dpkg-query -W -f='${db:Status-Status}' quorvane 2>/dev/null || true) == installed ]]
}
privateApt
atExit+=('installed && aptGet purge -y -q quorvane >/dev/null 2>&1')

[[ -f $site/apt/dists/stable/InRelease ]] || fail "$site holds no signed apt repository"
/usr/bin/python3 "$root/tests/web/site_nginx.py" "$site" "$headers" >"$work/url" 2>"$work/nginx.log" &
pids+=($!)
waitFor 30 test -s "$work/url" || fail "nginx did not start"
url=$(head -n1 "$work/url")

# The README's commands: the indented lines of its section for Debian.
commands=$(awk '/^### / { inside = ($0 == "### Debian, Raspberry Pi OS and derivatives") }
  inside && /^    / { print substr($0, 5) }' "$readme")
grep -q 'https://quorvane.github.io/apt/' <<<"$commands" ||
  fail "the README's apt steps do not name https://quorvane.github.io/apt/: $commands"
commands=${commands//https:\/\/quorvane.github.io\/apt\//${url}apt\/}
commands=${commands//\/etc\/apt\/keyrings/$apt/keyrings}
commands=${commands//\/etc\/apt\/sources.list.d/$apt/sources.list.d}
commands=${commands//sudo /}
echo "The README's steps, as run:"
echo "$commands"

# The source file names the repository at its published address and the
# keyring at its place on a user's machine: both are the test's here, once
# curl has fetched it and before apt reads it.
curl() {
  command curl "$@" || return
  sed -i -e "s|^URIs: .*|URIs: ${url}apt/|" -e "s|^Signed-By: .*|Signed-By: $apt/keyrings/quorvane.gpg|" \
    "$apt/sources.list.d/quorvane.sources"
}
export DEBIAN_FRONTEND=noninteractive
(eval "$commands") >"$work/steps.log" 2>&1 || fail "the README's apt steps failed: $(tail -n 20 "$work/steps.log")"

index=$site/apt/dists/stable/main/binary-$(dpkg --print-architecture)/Packages
newest=$(sed -n 's/^Version: //p' "$index" | sort -V | tail -n1)
installed || fail "the README's steps installed no quorvane"
[[ $(dpkg-query -W -f='${Version}' quorvane) == "$newest" ]] ||
  fail "the README's steps installed quorvane $(dpkg-query -W -f='${Version}' quorvane), not $newest"
for file in /usr/bin/quorvane /usr/share/applications/io.github.quorvane.Quorvane.desktop; do
  [[ -f $file ]] || fail "$file is not installed"
done
echo "PASS: the README's apt steps installed quorvane $newest from the site's repository"
