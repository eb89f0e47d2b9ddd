#!/usr/bin/env bash
# Makes the Debian package from a finished build, checks it with lintian,
# Debian's own check, installs it on this machine with apt-get, checks and
# drives the installed program on a private X server, then purges the
# package and checks that nothing it brought is left. The system is restored
# even when a check fails. Needs root (CI runs as root);
# without it, or when a quorvane package is already installed, the test is
# skipped rather than touch the system.
#
# Usage: bash scripts/test-package.sh [BUILD_DIR]   (default build/ci)
set -euo pipefail
cd "$(dirname "$0")/.."

buildDir=$(cd "${1:-build/ci}" && pwd)
# shellcheck source=lib/package_manager.sh
source scripts/lib/package_manager.sh
if ! useRoot --no-prompt; then
  echo "SKIP: installing a package needs root"
  exit 0
fi
if dpkg-query -W -f='${Status}' quorvane 2>/dev/null | grep -q 'ok installed'; then
  echo "SKIP: a quorvane package is already installed; this test leaves it alone"
  exit 0
fi

# shellcheck source=../tests/lib/session.sh
source tests/lib/session.sh
# shellcheck source=lib/package_checks.sh
source scripts/lib/package_checks.sh
installed=false
atExit+=('$installed && aptGet purge -y -q quorvane >/dev/null 2>&1')

(cd "$buildDir" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) ||
  fail "cpack: $(tail -n 20 "$work/cpack.log")"
package=$(ls "$work"/out/quorvane_*.deb)

# lintian, and the dependencies that dpkg-shlibdeps gave
# (scripts/lib/package_checks.sh).
checkLintian "$package"
checkDepends "$package"

# Paths the package brings that were not on the system before.
dpkg-deb -c "$package" | awk '{print $NF}' | sed 's|^\./|/|; s|/$||' | grep -v '^$' |
  while read -r path; do [[ -e $path ]] || echo "$path"; done >"$work/new-paths"
grep -q '^/usr/bin/quorvane$' "$work/new-paths" || fail "/usr/bin/quorvane exists before installing"

# apt-get rather than dpkg: it waits while the package manager is busy. The
# dependencies are there already (set-up group run), so it installs the
# package alone.
installed=true
aptGet install -y -q --no-install-recommends "$package" >"$work/apt.log" 2>&1 ||
  fail "apt-get install: $(cat "$work/apt.log")"
[[ $(command -v quorvane) == /usr/bin/quorvane ]] || fail "quorvane is not on the PATH"

# The installed program: no RUNPATH, and Debian's hardening.
checkProgram /usr/bin/quorvane "$buildDir"
desktop-file-validate /usr/share/applications/io.github.quorvane.Quorvane.desktop ||
  fail "installed desktop entry"

# The installed program: its window, class and icon, its controls' names, and
# a calculation.
bash tests/desktop/atspi_session_test.sh x11 /usr/bin/quorvane || fail "the installed program"

aptGet purge -y -q quorvane >"$work/apt.log" 2>&1 || fail "apt-get purge: $(cat "$work/apt.log")"
installed=false
if dpkg-query -W -f='${Status}' quorvane 2>/dev/null | grep -q 'installed'; then
  fail "dpkg still lists quorvane"
fi
left=$(while read -r path; do [[ -e $path ]] && echo "$path"; done <"$work/new-paths" || true)
[[ -z $left ]] || fail "left behind: $left"
echo "PASS: package $(basename "$package") installed, ran, calculated and purged without a trace"
