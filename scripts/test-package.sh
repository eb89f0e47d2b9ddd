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
installed=false
atExit+=('$installed && aptGet purge -y -q quorvane >/dev/null 2>&1')

(cd "$buildDir" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) ||
  fail "cpack: $(tail -n 20 "$work/cpack.log")"
package=$(ls "$work"/out/quorvane_*.deb)

# Debian's own check: not one error, warning or informational tag (-I) but
# those that packaging/quorvane.lintian-overrides gives reasons for. Among
# them: the hardening tags, and the sections that the package should not
# ship.
lintian -I --fail-on error,warning,info --tag-display-limit 0 "$package" >"$work/lintian.log" 2>&1 ||
  fail "lintian: $(grep -v 'root privileges' "$work/lintian.log")"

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

# apt-get rather than dpkg: it waits while the package manager is busy. The
# dependencies are there already (set-up group run), so it installs the
# package alone.
installed=true
aptGet install -y -q --no-install-recommends "$package" >"$work/apt.log" 2>&1 ||
  fail "apt-get install: $(cat "$work/apt.log")"
[[ $(command -v quorvane) == /usr/bin/quorvane ]] || fail "quorvane is not on the PATH"

# The installed program looks for libraries only where the system keeps
# them, and carries Debian's hardening: PIE, the stack protector, read-only
# relocations and immediate binding, as hardening-check reads them.
# Control-flow protection is left out: Debian 12's dpkg-buildflags does not
# give it (docs/security.md).
if readelf -d /usr/bin/quorvane | grep -E '\((RPATH|RUNPATH)\)'; then
  fail "the installed program has a RUNPATH or RPATH"
fi
hardening-check --verbose --nocfprotection --nofortify /usr/bin/quorvane >"$work/hardening.log" 2>&1 ||
  fail "hardening-check: $(cat "$work/hardening.log")"
cat "$work/hardening.log"
# Fortify: glibc's headers turn a call into a checked one (__read_chk and
# the like) only where the compiler cannot prove it safe. The program's one
# such call, a read() into a buffer of its own size, is proven at compile
# time; its memcpy, memmove and memset copy into memory whose size is known
# only at run time, so there is no bound to check them against. So
# hardening-check finds no protected function, and that answer is accepted
# only while no unprotected function but these four appears. That the flag
# reached every compiled source, the build's compile commands show.
if ! grep -q '^ Fortify Source functions: yes' "$work/hardening.log"; then
  unexpected=$(sed -n 's/^\tunprotected: //p' "$work/hardening.log" |
    grep -vxE 'read|memcpy|memmove|memset' || true)
  [[ -z $unexpected ]] || fail "unfortified calls to: $unexpected"
fi
commands=$(grep '"command":' "$buildDir/compile_commands.json")
unfortified=$(grep -v -- '-D_FORTIFY_SOURCE=' <<<"$commands" || true)
[[ -n $commands && -z $unfortified ]] || fail "built without _FORTIFY_SOURCE: $unfortified"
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
