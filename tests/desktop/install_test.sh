#!/usr/bin/env bash
# Installs a built tree into an empty prefix with `cmake --install` and checks
# what lands there: exactly the program, its desktop entry, its icons, its
# metainfo, its manual page, copyright and changelog in the standard places,
# each accepted by the desktop's own validators and naming the others
# consistently.
#
# Usage: install_test.sh BUILD_DIR
set -euo pipefail

buildDir=${1:?usage: install_test.sh BUILD_DIR}
id=io.github.quorvane.Quorvane
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cmake --install "$buildDir" --prefix "$prefix" >/dev/null
expected="bin/quorvane
share/applications/$id.desktop
share/doc/quorvane/changelog.gz
share/doc/quorvane/copyright
share/icons/hicolor/32x32/apps/$id.png
share/icons/hicolor/scalable/apps/$id.svg
share/man/man1/quorvane.1.gz
share/metainfo/$id.metainfo.xml"
installed=$(cd "$prefix" && find . -type f -printf '%P\n' | sort)
[[ $installed == "$expected" ]] || fail "installed files:
$installed
expected:
$expected"
[[ -x $prefix/bin/quorvane ]] || fail "the program is not executable"

desktop=$prefix/share/applications/$id.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" ||
  fail "appstreamcli rejects the metainfo"

entry() { sed -n "s/^$1=//p" "$desktop"; }
[[ $(entry Name) == Quorvane ]] || fail "Name is '$(entry Name)'"
[[ -n $(entry Comment) ]] || fail "no Comment"
[[ $(entry Categories) == 'Utility;Calculator;' ]] || fail "Categories are '$(entry Categories)'"
[[ $(entry Exec) == quorvane ]] || fail "Exec is '$(entry Exec)'"
[[ $(entry Icon) == "$id" ]] || fail "Icon is '$(entry Icon)', the icons are named $id"
# The class that the program sets on its window (checked on a real X server
# by the X session test).
[[ $(entry StartupWMClass) == Quorvane ]] || fail "StartupWMClass is '$(entry StartupWMClass)'"

# The PNG is 32 x 32; the SVG is well-formed and spans 32 x 32 units too.
/usr/bin/python3 - "$prefix/share/icons/hicolor" <<'PYTHON' || fail "icon files"
import struct, sys, xml.etree.ElementTree as ET
root = sys.argv[1]
png = open(f"{root}/32x32/apps/io.github.quorvane.Quorvane.png", "rb").read()
assert png[:8] == b"\x89PNG\r\n\x1a\n" and png[12:16] == b"IHDR", "not a PNG"
assert struct.unpack(">II", png[16:24]) == (32, 32), "PNG is not 32 x 32"
svg = ET.parse(f"{root}/scalable/apps/io.github.quorvane.Quorvane.svg").getroot()
assert svg.get("viewBox") == "0 0 32 32", "SVG view box"
assert len(svg) > 0, "empty SVG"
PYTHON
echo "PASS: installed tree validated"
