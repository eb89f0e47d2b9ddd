#!/usr/bin/env bash
# The road a Debian user takes with apt from the last release to the new
# one, on this machine:
#
#   apt_upgrade_test.sh OLD_RELEASE_DIR APT_DIR
#
# OLD_RELEASE_DIR holds the last release's files (quorvane_OLDV_ARCH.deb
# among them); APT_DIR is the apt repository that scripts/release.sh made for
# the new release, holding the old and the new package, signed with a
# throwaway key whose GNUPGHOME and QUORVANE_GPG_KEY are in the environment.
#
# 1. The old release's repository, made here by scripts/lib/apt_repository.sh
#    with the same key, is served over http on 127.0.0.1 by a server of the
#    test's own. Its quorvane.sources and quorvane.gpg are fetched as a user
#    fetches them, the URL and the keyring's place changed, and
#    apt-get install quorvane installs the old version.
# 2. APT_DIR is served at the same URL: apt-get update and apt-get upgrade
#    install the new version, and every file of the new package, the menu
#    entry, icons and manual page among them, is installed with its bytes.
# 3. apt-get purge leaves no file of the package behind.
# 4. For every other architecture of APT_DIR that dpkg on this machine knows
#    (arm64, which scripts/setup.sh arm64 adds with that architecture's Qt
#    libraries): apt resolves quorvane:ARCH from APT_DIR, its simulated
#    install (apt-get -s) installs it with the libraries the machine has of
#    that architecture, and apt-get --download-only fetches the very file of
#    the index into apt's own cache. Nothing of it is installed: the program
#    is for another processor, and the machine's root is left alone.
# 5. apt refuses the new repository with one byte of its package index
#    changed, and with InRelease and Release.gpg signed by another key: the
#    update fails for that reason, apt-get install finds no quorvane, and
#    none is installed.
#
# apt runs with a configuration of the test's own (APT_CONFIG): its own
# sources, keys, lists, cache, logs and package marks in the work folder,
# none of the machine's settings, so the machine's apt setup is neither used
# nor changed; the package itself installs into the system, whose libraries
# scripts/setup.sh has put there. The package is purged however the test
# ends. Needs root: without it, or when a quorvane package is already
# installed, the test is skipped (77).
set -euo pipefail

usage="usage: apt_upgrade_test.sh OLD_RELEASE_DIR APT_DIR"
oldRelease=$(cd "${1:?$usage}" && pwd)
aptDir=$(cd "${2:?$usage}" && pwd)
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
# Stopped by a signal (a timeout, Ctrl-C), the test still ends through its
# exit trap, which purges the package.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
start=$SECONDS
[[ -n ${QUORVANE_GPG_KEY:-} ]] || fail "QUORVANE_GPG_KEY: the key that signed $aptDir is not given"

installed() {
  [[ $(dpkg-query -W -f='${db:Status-Status}' quorvane 2>/dev/null || true) == installed ]]
}
installedVersion() {
  dpkg-query -W -f='${Version}' quorvane
}

# apt's own folders and configuration.
privateApt
atExit+=('installed && aptGet purge -y -q quorvane >/dev/null 2>&1')

# freshLists: apt as a machine that never saw the repository.
freshLists() {
  rm -rf "$apt/lists" "$apt/cache"
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
}

# The packages: the old one from the last release, the new one the newest
# version in APT_DIR's index of this machine's architecture.
architecture=$(dpkg --print-architecture)
olds=("$oldRelease"/quorvane_*_"$architecture".deb)
[[ ${#olds[@]} -eq 1 && -f ${olds[0]} ]] ||
  fail "not one quorvane_*_$architecture.deb in $oldRelease: ${olds[*]}"
oldDeb=${olds[0]}
oldVersion=$(dpkg-deb -f "$oldDeb" Version)
index=$aptDir/dists/stable/main/binary-$architecture/Packages
[[ -f $index ]] || fail "$aptDir has no index for $architecture"
newVersion=$oldVersion
while read -r version; do
  if dpkg --compare-versions "$version" gt "$newVersion"; then
    newVersion=$version
  fi
done < <(awk 'BEGIN { RS = ""; FS = "\n" } $0 ~ "(^|\n)Package: quorvane\n" {
  for (i = 1; i <= NF; i++) if ($i ~ /^Version: /) print substr($i, 10) }' "$index")
[[ $newVersion != "$oldVersion" ]] || fail "$aptDir offers no version newer than $oldVersion"
# Both packages as the index names them; the old one must be the last
# release's file itself.
stanzaOf() {
  awk -v version="$1" 'BEGIN { RS = "" } $0 ~ "(^|\n)Package: quorvane\n" && $0 ~ "\nVersion: " version "\n"' "$index"
}
oldSha=$(stanzaOf "$oldVersion" | sed -n 's/^SHA256: //p')
[[ $oldSha == "$(sha256sum <"$oldDeb" | cut -d' ' -f1)" ]] ||
  fail "$aptDir does not hold $(basename "$oldDeb") of $oldRelease"
newDeb=$aptDir/$(stanzaOf "$newVersion" | sed -n 's/^Filename: //p')
[[ -f $newDeb ]] || fail "no file for quorvane $newVersion in $aptDir"
echo "From quorvane $oldVersion to $newVersion"

# Paths the packages bring that are not on the system before: none may be
# left after the purge.
for deb in "$oldDeb" "$newDeb"; do
  dpkg-deb -c "$deb" | awk '{ print $NF }' | sed 's|^\./|/|; s|/$||' | grep -v '^$'
done | sort -u | while read -r path; do [[ -e $path || -L $path ]] || echo "$path"; done >"$work/new-paths"
grep -qx /usr/bin/quorvane "$work/new-paths" || fail "/usr/bin/quorvane exists before installing"

# The old release's repository, signed with the same key at the old
# release's time: that of the package's members.
oldEpoch=$(/usr/bin/python3 -c 'import sys; f = open(sys.argv[1], "rb"); f.read(8); print(int(f.read(60)[16:28]))' "$oldDeb")
SOURCE_DATE_EPOCH=$oldEpoch bash "$root/scripts/lib/apt_repository.sh" "$work/old-repo" "$oldDeb" \
  >"$work/old-repo.log" 2>&1 || fail "apt_repository.sh could not make the old release's repository"

# The web server: one URL, whose folder is the symbolic link site, turned
# from one repository to the next.
serve() {
  ln -sfn "$1" "$work/site.next"
  mv -T "$work/site.next" "$work/site"
}
serve "$work/old-repo"
/usr/bin/python3 "$here/../web/web_server.py" "$work/site" >"$work/url" 2>"$work/server.log" &
pids+=($!)
waitFor 30 test -s "$work/url" || fail "the web server did not start"
url=$(head -n1 "$work/url")

# The user's two files, as the README fetches them; the source keeps the
# repository's suite, components and every other field.
curl -fsS -o "$work/quorvane.sources" "${url}quorvane.sources" \
  -o "$apt/keyrings/quorvane.gpg" "${url}quorvane.gpg" 2>"$work/curl.log" ||
  fail "curl could not fetch quorvane.sources and quorvane.gpg from $url"
[[ $(grep -c '^URIs: ' "$work/quorvane.sources") == 1 &&
  $(grep -c '^Signed-By: /etc/apt/keyrings/quorvane.gpg$' "$work/quorvane.sources") == 1 ]] ||
  fail "quorvane.sources has not one URIs and one Signed-By /etc/apt/keyrings/quorvane.gpg:" \
    "$(cat "$work/quorvane.sources")"
sed -e "s|^URIs: .*|URIs: $url|" -e "s|^Signed-By: .*|Signed-By: $apt/keyrings/quorvane.gpg|" \
  "$work/quorvane.sources" >"$apt/sources.list.d/quorvane.sources"
cmp -s "$apt/keyrings/quorvane.gpg" "$aptDir/quorvane.gpg" ||
  fail "the new repository's quorvane.gpg is not the key its users have"

# update LOG: apt-get update without a warning or an error.
update() {
  aptGet update >"$work/$1" 2>&1 || fail "apt-get update failed"
  if grep -E '^(W|E):' "$work/$1" >&2; then
    fail "apt-get update warned"
  fi
}

# 1. The old release from its repository.
update update-old.log
aptGet install -y -q quorvane >"$work/install.log" 2>&1 || fail "apt-get install quorvane failed"
[[ $(installedVersion) == "$oldVersion" ]] || fail "apt-get install gave quorvane $(installedVersion)"

# 2. The new release at the same URL.
serve "$aptDir"
update update-new.log
aptGet upgrade -y -q >"$work/upgrade.log" 2>&1 || fail "apt-get upgrade failed"
[[ $(installedVersion) == "$newVersion" ]] ||
  fail "after apt-get upgrade quorvane is $(installedVersion), not $newVersion"
dpkg-deb -x "$newDeb" "$work/new-files"
for file in usr/share/applications/io.github.quorvane.Quorvane.desktop \
  usr/share/icons/hicolor/32x32/apps/io.github.quorvane.Quorvane.png \
  usr/share/icons/hicolor/scalable/apps/io.github.quorvane.Quorvane.svg \
  usr/share/man/man1/quorvane.1.gz usr/bin/quorvane; do
  [[ -f $work/new-files/$file ]] || fail "the new package has no /$file"
done
while read -r file; do
  cmp -s "$work/new-files/$file" "/$file" || fail "/$file is not the new package's"
done < <(cd "$work/new-files" && find . -type f -printf '%P\n')

# 3. The purge.
dpkg -L quorvane >"$work/listed"
while read -r path; do
  [[ -d $path && ! -L $path ]] || echo "$path"
done <"$work/listed" >"$work/listed-files"
aptGet purge -y -q quorvane >"$work/purge.log" 2>&1 || fail "apt-get purge failed"
! installed || fail "quorvane is still installed after the purge"
left=$(cat "$work/listed-files" "$work/new-paths" | while read -r path; do
  [[ -e $path || -L $path ]] && echo "$path"
done || true)
[[ -z $left ]] || fail "left behind: $left"

# 4. The other architectures, installed in simulation only.
foreign=$(dpkg --print-foreign-architectures)
otherArchitectures=()
for other in $(sed -n 's/^Architectures: //p' "$aptDir/dists/stable/Release"); do
  [[ $other != "$architecture" ]] || continue
  if ! grep -qx "$other" <<<"$foreign"; then
    echo "SKIP: quorvane:$other, since dpkg on this machine does not know $other"
    continue
  fi
  otherIndex=$aptDir/dists/stable/main/binary-$other/Packages
  otherFile=$(awk -v version="$newVersion" 'BEGIN { RS = "" } $0 ~ "(^|\n)Package: quorvane\n" &&
    $0 ~ "\nVersion: " version "\n"' "$otherIndex" | sed -n 's/^Filename: //p')
  [[ -n $otherFile ]] || fail "$aptDir offers no quorvane $newVersion for $other"
  aptGet install -s -q "quorvane:$other" >"$work/simulate-$other.log" 2>&1 ||
    fail "apt-get -s install quorvane:$other: $(cat "$work/simulate-$other.log")"
  grep -qx "Inst quorvane:$other ($newVersion Quorvane:stable \[$other\])" "$work/simulate-$other.log" &&
    grep -q "^Conf quorvane:$other ($newVersion " "$work/simulate-$other.log" ||
    fail "apt-get -s would not install quorvane:$other $newVersion: $(cat "$work/simulate-$other.log")"
  aptGet install -y -q --download-only "quorvane:$other" >"$work/download-$other.log" 2>&1 ||
    fail "apt-get --download-only quorvane:$other: $(cat "$work/download-$other.log")"
  cmp -s "$apt/cache/archives/$(basename "$otherFile")" "$aptDir/$otherFile" ||
    fail "apt did not download $otherFile of $aptDir"
  ! installed || fail "quorvane is installed after the simulation for $other"
  otherArchitectures+=("$other")
done

# 5. Repositories apt must refuse, each met with no lists from before. Each
# is APT_DIR changed as an attacker would change it.
# refused FOLDER REASON...: the update fails, saying each REASON, and
# nothing is installed.
refused() {
  local folder=$1 reason
  shift
  freshLists
  serve "$folder"
  if aptGet update >"$work/refused-update.log" 2>&1; then
    fail "apt-get update accepted $(basename "$folder")"
  fi
  for reason in "$@"; do
    grep -qF -- "$reason" "$work/refused-update.log" ||
      fail "apt-get update refused $(basename "$folder") without saying '$reason'"
  done
  if aptGet install -y -q quorvane >"$work/refused-install.log" 2>&1; then
    fail "apt-get install quorvane worked from $(basename "$folder")"
  fi
  grep -q 'Unable to locate package quorvane' "$work/refused-install.log" ||
    fail "apt-get install from $(basename "$folder") did not fail for want of the package"
  ! installed || fail "quorvane is installed from $(basename "$folder")"
}

# One byte of the index changed, in every form it is served in (so the
# compressed one differs in size too): a letter of a description turned into
# the other case. apt names the index it could not take and the size and
# digests that Release gave for it.
tampered=$work/tampered-index
cp -a "$aptDir" "$tampered"
tamperedIndex=$tampered/dists/stable/main/binary-$architecture/Packages
/usr/bin/python3 - "$tamperedIndex" <<'EOF'
import sys

data = bytearray(open(sys.argv[1], "rb").read())
at = data.index(b"\nDescription: ") + len(b"\nDescription: ")
data[at] ^= 0x20
open(sys.argv[1], "wb").write(data)
EOF
[[ $(cmp -l "$index" "$tamperedIndex" | wc -l) == 1 ]] || fail "the index was not changed in one byte"
gzip -9 -n <"$tamperedIndex" >"$tamperedIndex.gz"
refused "$tampered" "Failed to fetch ${url}dists/stable/main/binary-$architecture/Packages" \
  "Hashes of expected file"

# InRelease and Release.gpg signed by another key, which the users do not
# have.
export GNUPGHOME=$work/other-gnupg
mkdir -m 700 "$GNUPGHOME"
atExit+=("gpgconf --homedir '$GNUPGHOME' --kill all")
gpg --batch --passphrase '' --quick-gen-key 'Not Quorvane <not-quorvane@invalid>' ed25519 sign 1d \
  >"$work/gpg.log" 2>&1 || fail "gpg could not make the other key"
otherKey=$(gpg --with-colons --list-secret-keys 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }')
otherSigned=$work/other-key
cp -a "$aptDir" "$otherSigned"
gpg --batch --yes --local-user "$otherKey" --clearsign --output "$otherSigned/dists/stable/InRelease" \
  "$otherSigned/dists/stable/Release" 2>>"$work/gpg.log" || fail "gpg could not sign InRelease"
gpg --batch --yes --local-user "$otherKey" --armor --detach-sign \
  --output "$otherSigned/dists/stable/Release.gpg" "$otherSigned/dists/stable/Release" \
  2>>"$work/gpg.log" || fail "gpg could not sign Release.gpg"
refused "$otherSigned" "NO_PUBKEY ${otherKey: -16}"

echo "PASS: apt installed quorvane $oldVersion from its signed repository, upgraded it to" \
  "$newVersion at the same URL with every file the new package's, purged it without a trace," \
  "resolved, downloaded and simulated the install of it for ${otherArchitectures[*]:-no other architecture}," \
  "and refused a changed index and another key's signature ($((SECONDS - start)) s)"
