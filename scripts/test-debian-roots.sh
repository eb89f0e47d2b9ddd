#!/usr/bin/env bash
# The Debian packages of the current tree on the Debian releases that users
# run, each in a fresh minimal root of its own, made with debootstrap from
# the mirror that this machine's apt uses:
#
#   Debian 13 (stable) amd64, Debian 12 amd64, testing amd64, Debian 13 arm64
#
# The packages (scripts/package.sh: build/package's for amd64,
# build/package-arm64's for arm64) are offered by an apt repository that
# scripts/lib/apt_repository.sh makes, signed with a throwaway key, served
# over http on 127.0.0.1 by a server of the test's own. In each amd64 root:
#
# 1. the README's own apt steps, run as they are written with only the
#    repository's address changed, install the package with that release's
#    own apt: the key and the source fetched with curl, apt update, apt
#    install quorvane (without the recommended packages, whose install is
#    only simulated);
# 2. the installed program opens on a private X server and is driven with
#    real keys and clicks by tests/ui/xvfb_session_test.sh (a calculation,
#    the error report for "abc", a German locale, every way it ends);
# 3. the root's apt refuses the repository with one byte of a package index
#    changed under its signed Release, and refuses it unsigned with a Release
#    that matches the changed index;
# 4. the release's own lintian passes the package (the arm64 one too, in
#    Debian 13), with the overrides that the package carries, and its
#    appstreamcli validates the installed metainfo.
#
# The arm64 root: this kernel starts arm64 programs only through an emulator
# registered with binfmt_misc, which a test does not register on the
# machine. So debootstrap makes only its first stage (the packages checked
# and unpacked, not configured), and every arm64 program of the root runs
# under qemu-user, started explicitly. The root's own apt resolves and
# fetches the package with its dependencies from the repository and the
# mirror, its own http method included, and refuses the changed and the
# unsigned repository as above; the fetched packages are unpacked into the
# root (dpkg, which runs maintainer scripts and the programs they call,
# cannot run there), and the program runs on the root's own libraries
# (qemu-aarch64 -L ROOT) through the same session test; the root's own
# appstreamcli validates the metainfo. The README's steps themselves
# (curl, apt install) are not run there.
#
# Each root lives in build/roots/SUITE-ARCH and the packages debootstrap
# fetched in build/roots/cache/SUITE-ARCH; nothing is kept outside the build
# folder. A root is removed after its checks (QUORVANE_KEEP_TEST_WORK=1 keeps
# them), and a root left by a stopped run is unmounted and removed first.
# Every root's time and size are printed at the end.
#
# Needs root (debootstrap, chroot); without it the test is skipped.
#
# Usage: bash scripts/test-debian-roots.sh [SUITE-ARCH...]
#        (default: trixie-amd64 bookworm-amd64 testing-amd64 trixie-arm64)
set -euo pipefail
cd "$(dirname "$0")/.."
tree=$(pwd)

if [[ $(id -u) -ne 0 ]]; then
  echo "SKIP: debootstrap and chroot need root"
  exit 0
fi
roots=("$@")
((${#roots[@]} > 0)) || roots=(trixie-amd64 bookworm-amd64 testing-amd64 trixie-arm64)

start=$SECONDS
bash scripts/setup.sh roots
bash scripts/package.sh amd64 >/dev/null
bash scripts/package.sh arm64 >/dev/null
read -r version <build/package/version.txt
echo "Built the packages of $version in $((SECONDS - start)) s"

# shellcheck source=../tests/lib/session.sh
source tests/lib/session.sh
# The packages as they are now, whatever a build does to dist/ meanwhile.
mkdir "$work/packages"
declare -A debs=()
for architecture in amd64 arm64; do
  debs[$architecture]=$work/packages/quorvane_${version}_$architecture.deb
  cp "dist/${debs[$architecture]##*/}" "${debs[$architecture]}"
done
# shellcheck source=../tests/lib/debian_root.sh
source tests/lib/debian_root.sh
# shellcheck source=lib/package_checks.sh
source scripts/lib/package_checks.sh
# Stopped by a signal (a timeout, Ctrl-C), the test still ends through its
# exit trap, which stops its server and gpg-agent.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
rootsFolder=$tree/build/roots
mkdir -p "$rootsFolder"
unmountUnder "$rootsFolder" || fail "$rootsFolder still has mounts"
# apt in the roots reads the keys and writes the lists as the user _apt.
umask 022
chmod 755 "$work"

# The repository, signed with a throwaway key, and two an attacker made of
# it, side by side under one server:
#   good/      as scripts/lib/apt_repository.sh makes it
#   changed/   one byte of each package index changed (in its plain and its
#              compressed form) under the signed Release
#   unsigned/  the same changed indexes with a Release that matches them and
#              no signature
export GNUPGHOME=$work/gnupg
mkdir -m 700 "$GNUPGHOME"
atExit+=("gpgconf --homedir '$GNUPGHOME' --kill all")
gpg --batch --passphrase '' --quick-gen-key 'Quorvane roots test <roots-test@invalid>' ed25519 \
  sign 1d >"$work/gpg.log" 2>&1 || fail "gpg could not make a key"
key=$(gpg --with-colons --list-secret-keys 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }')
mkdir "$work/site"
/usr/bin/python3 tests/web/web_server.py "$work/site" >"$work/url" 2>"$work/server.log" &
pids+=($!)
waitFor 30 test -s "$work/url" || fail "the web server did not start"
url=$(head -n1 "$work/url")
QUORVANE_GPG_KEY=$key QUORVANE_APT_URL=${url}good/ bash scripts/lib/apt_repository.sh \
  "$work/site/good" "${debs[@]}" >"$work/repository.log" 2>&1 || fail "apt_repository.sh"
cp -a "$work/site/good" "$work/site/changed"
/usr/bin/python3 - "$work/site/changed/dists/stable" <<'EOF'
import glob
import gzip
import sys

# A letter of the first description turned into the other case.
for index in glob.glob(sys.argv[1] + "/main/binary-*/Packages"):
    data = bytearray(open(index, "rb").read())
    at = data.index(b"\nDescription: ") + len(b"\nDescription: ")
    data[at] ^= 0x20
    open(index, "wb").write(data)
    open(index + ".gz", "wb").write(gzip.compress(bytes(data), 9, mtime=0))
EOF
cp -a "$work/site/changed" "$work/site/unsigned"
rm "$work/site/unsigned/dists/stable/InRelease" "$work/site/unsigned/dists/stable/Release.gpg"
/usr/bin/python3 - "$work/site/unsigned/dists/stable" <<'EOF'
import hashlib
import os
import sys

# Each index's size and digests in Release (under the heading of each
# digest, SHA256: or SHA512:) made those of the changed file.
dist = sys.argv[1]
lines = open(dist + "/Release").read().split("\n")
digest = None
for i, line in enumerate(lines):
    fields = line.split()
    if not line.startswith(" "):
        digest = line[:-1].lower() if line.startswith("SHA") and line.endswith(":") else None
    elif digest and len(fields) == 3 and os.path.isfile(os.path.join(dist, fields[2])):
        data = open(os.path.join(dist, fields[2]), "rb").read()
        lines[i] = " %s %16d %s" % (hashlib.new(digest, data).hexdigest(), len(data), fields[2])
open(dist + "/Release", "w").write("\n".join(lines))
EOF

# expectRefused FOLDER REASON APT...: APT (the root's apt-get, with its
# options) updates from FOLDER of the site, with no lists of the repository
# from before: the update fails and says REASON, and apt keeps no index of
# FOLDER.
expectRefused() {
  local folder=$1 reason=$2 lists=$3
  shift 3
  # apt names its lists after the address: 127.0.0.1:PORT_FOLDER_dists_...
  rm -f "$lists"/127.0.0.1[:_]*
  if "$@" update >"$work/refused.log" 2>&1; then
    fail "apt-get update accepted the repository $folder/"
  fi
  grep -qF -- "$reason" "$work/refused.log" ||
    fail "apt-get update refused $folder/ without saying '$reason': $(cat "$work/refused.log")"
  if compgen -G "$lists/127.0.0.1[:_]*_${folder}_*Packages*" >/dev/null; then
    fail "apt kept an index of $folder/: $(ls "$lists"/127.0.0.1[:_]*)"
  fi
}

# expectRepositoriesRefused ARCH SOURCES LISTS APT...: the source of the
# repository, SOURCES, turned to the changed and to the unsigned repository:
# APT refuses both; then it is turned back.
expectRepositoriesRefused() {
  local architecture=$1 sources=$2 lists=$3 folder
  shift 3
  for folder in changed unsigned; do
    sed -i "s|^URIs: .*|URIs: ${url}$folder/|" "$sources"
    case $folder in
      changed) reason="Failed to fetch ${url}changed/dists/stable/main/binary-$architecture/Packages" ;;
      unsigned) reason="The repository '${url}unsigned stable Release' is not signed" ;;
    esac
    expectRefused "$folder" "$reason" "$lists" "$@"
  done
  sed -i "s|^URIs: .*|URIs: ${url}good/|" "$sources"
}

# The program in the root, under its own name, for the session test; exec:
# the test's signals reach the program and its exit code is the program's.
# programIn FOLDER COMMAND...: the path of that wrapper, which runs COMMAND
# with its own arguments after.
programIn() {
  local folder=$1
  shift
  mkdir -p "$work/bin-${folder##*/}"
  {
    echo '#!/bin/bash'
    printf 'exec'
    printf ' %q' "$@"
    printf ' "$@"\n'
  } >"$work/bin-${folder##*/}/quorvane"
  chmod +x "$work/bin-${folder##*/}/quorvane"
  echo "$work/bin-${folder##*/}/quorvane"
}

metainfo=usr/share/metainfo/io.github.quorvane.Quorvane.metainfo.xml

# testNativeRoot SUITE FOLDER: the checks in a root of this machine's
# architecture.
testNativeRoot() {
  local suite=$1 folder=$2 architecture steps inRoot qtCore
  architecture=$(dpkg --print-architecture)
  inRoot=(inRoot "$folder" env DEBIAN_FRONTEND=noninteractive HOME=/root LC_ALL=C.UTF-8)
  makeRoot "$suite" "$architecture" "$folder" "$rootsFolder/cache/${folder##*/}" curl
  # testing's Release carries a Valid-Until a week ahead, which the archive
  # renews with every update; a mirror that lags behind serves it expired,
  # and apt would refuse testing as a replayed Release. The stable releases
  # carry none. Only there is the date left unchecked.
  if [[ $suite == testing ]]; then
    sed -i 's|^deb |deb [check-valid-until=no] |' "$folder/etc/apt/sources.list"
  fi
  # The README's "apt install" asks before it installs; nobody is there to
  # answer, so the root's apt takes the yes as given. It installs no
  # recommended package (a user's apt does): they bring a desktop's worth of
  # libraries that no check here needs, and double the root's time. That
  # the package's own recommendation installs is simulated below.
  printf 'APT::Get::Assume-Yes "true";\nAPT::Install-Recommends "false";\nAcquire::Languages "none";\n' \
    >"$folder/etc/apt/apt.conf.d/90quorvane-test"

  # 1. The README's steps, with the test repository's address, run as root
  # (sudo is not in a minimal root, and needed by none there).
  steps=$(readmeAptSteps README.md)
  [[ $steps == *https://quorvane.github.io/apt/* ]] || fail "README's apt steps: $steps"
  { echo 'sudo() { "$@"; }'; echo "${steps//https:\/\/quorvane.github.io\/apt\//${url}good/}"; } \
    >"$folder/tmp/readme-apt-steps.sh"
  "${inRoot[@]}" bash -e /tmp/readme-apt-steps.sh >"$work/readme-steps.log" 2>&1 ||
    fail "the README's apt steps in $suite"
  ! grep -E "^(W|E):.*$url" "$work/readme-steps.log" || fail "apt in $suite warned of the repository"
  [[ $("${inRoot[@]}" dpkg-query -W -f='${db:Status-Status} ${Version}' quorvane) == "installed $version" ]] ||
    fail "the README's apt steps did not install quorvane $version in $suite"
  qtCore=$("${inRoot[@]}" dpkg-query -W -f='${Package} ${Version}\n' 'libqt6core6*' | grep -v ' $' || true)
  echo "$suite: quorvane $version installed with $qtCore"
  local recommended
  for recommended in $(dpkg-deb -f "${debs[$architecture]}" Recommends | tr -d ,); do
    "${inRoot[@]}" apt-get install -s "$recommended" >"$work/recommends.log" 2>&1 &&
      grep -q "^Inst $recommended " "$work/recommends.log" ||
      fail "$suite would not install the recommended $recommended: $(cat "$work/recommends.log")"
  done

  # 2. The program on a private X server.
  bash tests/ui/xvfb_session_test.sh \
    "$(programIn "$folder" unshare --mount sh -c "$inRootScript" "$folder" /usr/bin/quorvane)" ||
    fail "the program in $suite"

  # 3. The changed and the unsigned repository.
  expectRepositoriesRefused "$architecture" "$folder/etc/apt/sources.list.d/quorvane.sources" \
    "$folder/var/lib/apt/lists" "${inRoot[@]}" apt-get

  # 4. The release's own lintian and appstreamcli. Debian 13's lintian uses
  # Term::ANSIColor, one of Perl's own modules (perl), but depends only on
  # packages that perl can stand in for: when apt picks the others, lintian
  # cannot start. So perl is named.
  "${inRoot[@]}" apt-get install -q --no-install-recommends lintian appstream perl \
    >"$work/checkers.log" 2>&1 || fail "apt-get install lintian appstream in $suite"
  cp "${debs[$architecture]}" "$folder/tmp/"
  checkLintian "/tmp/${debs[$architecture]##*/}" "${inRoot[@]}"
  if [[ $suite == trixie ]]; then
    cp "${debs[arm64]}" "$folder/tmp/"
    checkLintian "/tmp/${debs[arm64]##*/}" "${inRoot[@]}"
  fi
  "${inRoot[@]}" appstreamcli validate --no-net "/$metainfo" >"$work/appstream.log" 2>&1 ||
    fail "appstreamcli in $suite: $(cat "$work/appstream.log")"
}

# testForeignRoot SUITE ARCH FOLDER: the checks in a root of another
# architecture, whose programs run under qemu-user.
testForeignRoot() {
  local suite=$1 architecture=$2 folder=$3 qemu apt deb
  qemu=(qemu-aarch64 -L "$folder")
  [[ $architecture == arm64 ]] || fail "no emulator for $architecture here"
  makeRoot "$suite" "$architecture" "$folder" "$rootsFolder/cache/${folder##*/}" gpgv
  # The root's apt, run under qemu-user, with every folder in the root. It
  # starts its methods (http, store, gpgv) as programs of their own: each is
  # the root's own, started under qemu-user by a script that this kernel
  # runs itself. The method that checks signatures starts a verifier by its
  # absolute path, which this kernel would look up outside the root: sqv,
  # which Debian 13's apt prefers, is named in no setting, so the root's
  # GnuPG gpgv (its fallback) verifies, named by APT::Key::GPGVCommand and
  # started the same way. The root's dpkg is not asked for its
  # architectures, which are given.
  apt=$work/apt-${folder##*/}
  mkdir -p "$apt/methods" "$folder/etc/apt/keyrings" "$folder/var/lib/apt/lists/partial" \
    "$folder/var/cache/apt/archives/partial"
  # emulated PROGRAM WRAPPER: WRAPPER starts the root's PROGRAM.
  emulated() {
    printf '#!/bin/sh\nexec qemu-aarch64 -L %q %q "$@"\n' "$folder" "$1" >"$2"
    chmod +x "$2"
  }
  local method
  for method in "$folder"/usr/lib/apt/methods/*; do
    emulated "$method" "$apt/methods/${method##*/}"
  done
  emulated "$folder/usr/bin/gpgv" "$apt/gpgv"
  cat >"$apt/apt.conf" <<EOF
Dir "$folder/";
Dir::Bin::Methods "$apt/methods";
APT::Key::GPGVCommand "$apt/gpgv";
Dir::Etc::Main "/dev/null";
APT::Architecture "$architecture";
APT::Architectures { "$architecture"; };
APT::Sandbox::User "root";
Acquire::Languages "none";
EOF
  # The Debian source that debootstrap wrote, and the repository's as the
  # README gives it, with its key in its place.
  cp "$work/site/good/quorvane.gpg" "$folder/etc/apt/keyrings/quorvane.gpg"
  sed "s|^Signed-By: .*|Signed-By: $folder/etc/apt/keyrings/quorvane.gpg|" \
    "$work/site/good/quorvane.sources" >"$folder/etc/apt/sources.list.d/quorvane.sources"
  # The first stage made no users, so apt's methods run as root, not as
  # _apt.
  local aptGet=(env "APT_CONFIG=$apt/apt.conf" "${qemu[@]}" "$folder/usr/bin/apt-get")
  "${aptGet[@]}" update >"$work/apt-update.log" 2>&1 || fail "the $suite $architecture apt-get update"
  ! grep -E "^(W|E):.*$url" "$work/apt-update.log" ||
    fail "the $suite $architecture apt-get update warned of the repository"
  # The root's status lists nothing yet (the first stage configures no
  # package), so apt fetches the whole tree down to the C library; without
  # recommendations: the session test needs X alone.
  "${aptGet[@]}" install -y --no-install-recommends --download-only quorvane appstream \
    >"$work/apt-install.log" 2>&1 ||
    fail "the $suite $architecture apt-get install --download-only quorvane"
  cmp -s "$folder/var/cache/apt/archives/${debs[$architecture]##*/}" "${debs[$architecture]}" ||
    fail "apt did not fetch the repository's quorvane for $architecture"
  for deb in "$folder"/var/cache/apt/archives/*.deb; do
    dpkg-deb -x "$deb" "$folder"
  done
  echo "$suite $architecture: quorvane $version fetched with" \
    "$(cd "$folder/var/cache/apt/archives" && ls libqt6core6*.deb)"

  bash tests/ui/xvfb_session_test.sh "$(programIn "$folder" "${qemu[@]}" "$folder/usr/bin/quorvane")" ||
    fail "the program in $suite $architecture under qemu-user"
  expectRepositoriesRefused "$architecture" "$folder/etc/apt/sources.list.d/quorvane.sources" \
    "$folder/var/lib/apt/lists" "${aptGet[@]}"
  "${qemu[@]}" "$folder/usr/bin/appstreamcli" validate --no-net "$folder/$metainfo" \
    >"$work/appstream.log" 2>&1 || fail "appstreamcli in $suite $architecture: $(cat "$work/appstream.log")"
}

# readCpu: cpu, the processor time in seconds, user and system, of every
# process that this script has started and waited for (times, in this very
# shell: a subshell would count only its own).
readCpu() {
  times >"$work/times"
  cpu=$(awk 'NR == 2 { for (i = 1; i <= 2; i++) { split($i, part, /[ms]/)
    total += part[1] * 60 + part[2] } printf "%d\n", total }' "$work/times")
}

summary=()
for name in "${roots[@]}"; do
  suite=${name%-*}
  architecture=${name##*-}
  folder=$rootsFolder/$name
  removeRoot "$folder"
  rootStart=$SECONDS
  readCpu
  rootCpu=$cpu
  echo "== Debian $suite $architecture"
  if [[ $architecture == "$(dpkg --print-architecture)" ]]; then
    testNativeRoot "$suite" "$folder"
  else
    testForeignRoot "$suite" "$architecture" "$folder"
  fi
  unmountUnder "$folder" || fail "$folder still has mounts"
  readCpu
  summary+=("$(printf '%-16s %5d s %5d s %6s' "$name" $((SECONDS - rootStart)) $((cpu - rootCpu)) \
    "$(du -sxh "$folder" | cut -f1)")")
  if [[ -z ${QUORVANE_KEEP_TEST_WORK:-} ]]; then
    removeRoot "$folder"
  fi
done
printf '%s\n' "root              time   processor  size" "${summary[@]}" \
  "cache                            $(du -sh "$rootsFolder/cache" | cut -f1)"
echo "PASS: quorvane $version installed from its signed repository with each root's apt, ran," \
  "calculated and reported, and the roots' apt refused a changed and an unsigned index:" \
  "${roots[*]} ($((SECONDS - start)) s)"
