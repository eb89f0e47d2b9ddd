#!/usr/bin/env bash
# Makes the Debian package from a finished build, installs it on this machine
# with dpkg, checks and drives the installed program on a private X server,
# then purges the package and checks that nothing it brought is left. The
# system is restored even when a check fails. Needs root (CI runs as root);
# without it, or when a quorvane package is already installed, the test is
# skipped rather than touch the system.
#
# Usage: bash scripts/test-package.sh [BUILD_DIR]   (default build/ci)
set -euo pipefail
cd "$(dirname "$0")/.."

buildDir=$(cd "${1:-build/ci}" && pwd)
if [[ $(id -u) -eq 0 ]]; then
  asRoot=()
elif sudo -n true 2>/dev/null; then
  asRoot=(sudo -n)
else
  echo "SKIP: installing a package needs root"
  exit 0
fi
if dpkg-query -W -f='${Status}' quorvane 2>/dev/null | grep -q 'ok installed'; then
  echo "SKIP: a quorvane package is already installed; this test leaves it alone"
  exit 0
fi

# shellcheck source=../tests/lib/session.sh
source tests/lib/session.sh
installed=false
atExit+=('$installed && "${asRoot[@]}" dpkg --purge quorvane >/dev/null 2>&1')

(cd "$buildDir" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) ||
  fail "cpack: $(tail -n 20 "$work/cpack.log")"
package=$(ls "$work"/out/quorvane_*.deb)

# Only run-time libraries and the font: nothing that a machine without build
# tools lacks, all the way down the dependency tree.
depends=$(dpkg-deb -f "$package" Depends)
[[ $depends == *fonts-dejavu-extra* && $depends == *libqt6widgets6* ]] ||
  fail "Depends: $depends"
direct=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*)//; s/ //g' | grep -v '^$')
# shellcheck disable=SC2086
closure=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
  --no-replaces --no-enhances $direct | grep -v '^ ' | sort -u)
buildTools=$(grep -E -- '-dev$|^(gcc|g\+\+|cpp|clang|cmake|ninja-build|make|dpkg-dev|binutils)(-[0-9.]+)?$' \
  <<<"$closure" || true)
[[ -z $buildTools ]] || fail "the package pulls in build tools: $buildTools"

# Paths the package brings that were not on the system before.
dpkg-deb -c "$package" | awk '{print $NF}' | sed 's|^\./|/|; s|/$||' | grep -v '^$' |
  while read -r path; do [[ -e $path ]] || echo "$path"; done >"$work/new-paths"
grep -q '^/usr/bin/quorvane$' "$work/new-paths" || fail "/usr/bin/quorvane exists before installing"

installed=true
"${asRoot[@]}" dpkg -i "$package" >"$work/dpkg.log" 2>&1 || fail "dpkg -i: $(cat "$work/dpkg.log")"
[[ $(command -v quorvane) == /usr/bin/quorvane ]] || fail "quorvane is not on the PATH"
desktop-file-validate /usr/share/applications/io.github.quorvane.Quorvane.desktop ||
  fail "installed desktop entry"

# The installed program: its window, class and icon, its controls' names, and
# a calculation.
bash tests/desktop/atspi_session_test.sh x11 /usr/bin/quorvane || fail "the installed program"

"${asRoot[@]}" dpkg --purge quorvane >"$work/dpkg.log" 2>&1 || fail "dpkg --purge: $(cat "$work/dpkg.log")"
installed=false
if dpkg-query -W -f='${Status}' quorvane 2>/dev/null | grep -q 'installed'; then
  fail "dpkg still lists quorvane"
fi
left=$(while read -r path; do [[ -e $path ]] && echo "$path"; done <"$work/new-paths" || true)
[[ -z $left ]] || fail "left behind: $left"
echo "PASS: package $(basename "$package") installed, ran, calculated and purged without a trace"
