#!/usr/bin/env bash
# The arm64 Debian package, cross-built on this machine
# (scripts/package.sh arm64), checked as the amd64 package is and run under
# emulation:
#
# 1. lintian, the arm64 dependencies that dpkg-shlibdeps gave, no RUNPATH
#    and Debian's hardening (scripts/lib/package_checks.sh);
# 2. the package unpacked (dpkg-deb -x), and its own program run under
#    qemu-user with the arm64 libraries of the multiarch install
#    (qemu-aarch64 -L /: the arm64 loader and libraries from this machine's
#    root), by the same tests that run the amd64 program on a private X
#    server: tests/ui/xvfb_session_test.sh with real keys and clicks (a
#    calculation, the error report for "abc", a German locale, the ways the
#    program ends) and tests/desktop/atspi_session_test.sh through the
#    accessibility interfaces, on X11, at 144 pixels per inch and under a
#    headless Wayland compositor (with Qt's arm64 Wayland plug-in, which the
#    package recommends).
#
# The package is not installed: it is for another architecture than the
# machine's. The Qt Tests of the window (tests/ui, tests/desktop) are not run
# here: they are built by the development presets, with GoogleTest and Qt
# Test for the build's own machine, not by the package's release build.
#
# Usage: bash scripts/test-package-arm64.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

start=$SECONDS
bash scripts/package.sh arm64
read -r version <build/package-arm64/version.txt
package=$root/dist/quorvane_${version}_arm64.deb
echo "Built $(basename "$package") in $((SECONDS - start)) s"

# shellcheck source=../tests/lib/session.sh
source tests/lib/session.sh
# shellcheck source=lib/package_checks.sh
source scripts/lib/package_checks.sh

[[ $(dpkg-deb -f "$package" Architecture) == arm64 ]] ||
  fail "$(basename "$package") is for $(dpkg-deb -f "$package" Architecture)"
checkLintian "$package"
checkDepends "$package"

dpkg-deb -x "$package" "$work/root"
program=$work/root/usr/bin/quorvane
[[ $(file -b "$program") == *'ARM aarch64'* ]] || fail "the packaged program: $(file -b "$program")"
checkProgram "$program" build/package-arm64

# The program under qemu-user, under its own name, which the window's class
# and the error report take. exec: the tests' signals reach qemu, which
# passes them on to the program, and its exit code is the program's.
mkdir "$work/bin"
printf '#!/bin/sh\nexec qemu-aarch64 -L / %q "$@"\n' "$program" >"$work/bin/quorvane"
chmod +x "$work/bin/quorvane"

bash tests/ui/xvfb_session_test.sh "$work/bin/quorvane" || fail "the X session under qemu-user"
for mode in x11 x11-144dpi wayland; do
  bash tests/desktop/atspi_session_test.sh "$mode" "$work/bin/quorvane" ||
    fail "the accessibility interfaces ($mode) under qemu-user"
done
echo "PASS: package $(basename "$package") is lintian-clean and hardened, and its program ran" \
  "under qemu-user, calculated and reported with real keys and clicks ($((SECONDS - start)) s)"
