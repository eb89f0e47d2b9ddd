#!/usr/bin/env bash
# A release signed with throwaway keys, made in a clone where
# scripts/release.sh has just made the unsigned release of the same commit:
#
#   signing_test.sh CLONE OLD_RELEASE [RELEASE_OPTION...]
#
# OLD_RELEASE is the folder of the last release before this one, in the
# clone's dist/release, where the release takes its Debian package for the
# apt repository; RELEASE_OPTIONs are those the unsigned release was made
# with (--pre-release for a pre-release).
#
# The keys are made here: a self-signed code-signing certificate (openssl)
# and an OpenPGP key in a temporary GNUPGHOME. Then:
# 1. a certificate without its key, a key without its certificate, a file
#    that is no key, another certificate's key and an unknown OpenPGP key
#    each stop the release before it builds anything;
# 2. the signed release: osslsigncode verifies the portable program and the
#    installer against the certificate, gpg verifies SHA256SUMS.asc, and
#    SHA256SUMS holds;
# 3. the portable program with its signature removed is the unsigned
#    program, byte for byte, signing it again gives the same bytes, and
#    every file that is not signed is the unsigned release's;
# 4. the signed installer, run silently under Wine, installs exactly the
#    signed portable program and an uninstaller that verifies too;
# 5. the apt repository made with the OpenPGP key holds the last release's
#    package and this one's two (amd64 and arm64), is signed by the key, is
#    made again the same under another umask, time zone and locale, and apt
#    installs the last release from it and upgrades to this one, and for
#    arm64 resolves, downloads and simulates the install
#    (tests/release/apt_upgrade_test.sh);
# 6. the signed release's site shows the key's fingerprint, and the README's
#    apt steps install this release from its apt/ (site_apt_test.sh).
# The unsigned release is copied aside first and put back at the end, so the
# clone is left as it was found.
set -euo pipefail

usage='usage: signing_test.sh CLONE OLD_RELEASE [RELEASE_OPTION...]'
clone=$(cd "${1:?$usage}" && pwd)
oldRelease=$(cd "${2:?$usage}" && pwd)
releaseOptions=("${@:3}")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../lib/session.sh
source "$here/../lib/session.sh"
# shellcheck source=../../cmake/wine-prefix.sh
source "$here/../../cmake/wine-prefix.sh"

read -r version <"$clone/build/package/version.txt"
name=quorvane-$version
release=$clone/dist/release/$name
[[ -f $release/SHA256SUMS && ! -e $release/SHA256SUMS.asc ]] ||
  fail "no unsigned release in $release"
unsigned=$work/unsigned
cp -a "$release" "$unsigned"
atExit+=("rm -rf '$release' && cp -a '$unsigned' '$release'")

# The keys. The certificate is its own CA, so -CAfile takes it alone.
openssl req -x509 -newkey rsa:3072 -nodes -days 2 -subj '/CN=Quorvane signing test' \
  -addext 'keyUsage=critical,digitalSignature' -addext 'extendedKeyUsage=codeSigning' \
  -keyout "$work/key.pem" -out "$work/cert.pem" >"$work/openssl.log" 2>&1 ||
  fail "openssl could not make the certificate"
openssl genpkey -algorithm ed25519 -out "$work/other-key.pem" 2>>"$work/openssl.log" ||
  fail "openssl could not make a key"
export GNUPGHOME=$work/gnupg
mkdir -m 700 "$GNUPGHOME"
atExit+=("gpgconf --kill all")
gpg --batch --passphrase '' --quick-gen-key 'Quorvane signing test <signing-test@invalid>' \
  ed25519 sign 1d >"$work/gpg.log" 2>&1 || fail "gpg could not make a key"
fingerprint=$(gpg --with-colons --list-secret-keys 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }')

# releaseWith VAR=VALUE...: scripts/release.sh in the clone with these keys
# in its environment, and no others; its log in $work/release.log.
releaseWith() {
  (cd "$clone" && env -u QUORVANE_SIGN_CERT -u QUORVANE_SIGN_KEY -u QUORVANE_GPG_KEY \
    -u QUORVANE_SIGN_TIMESTAMP_URL "$@" bash scripts/release.sh "${releaseOptions[@]}") \
    >"$work/release.log" 2>&1
}

# 1. Keys given but unusable stop the release before it builds anything.
while IFS='|' read -r keys message; do
  read -ra keys <<<"$keys"
  if releaseWith "${keys[@]}"; then
    fail "release.sh made a release with ${keys[*]}"
  fi
  grep -qF "$message" "$work/release.log" ||
    fail "release.sh with ${keys[*]} did not say '$message'"
  if grep -q '^\[[0-9]*/[0-9]*\]' "$work/release.log"; then
    fail "release.sh with ${keys[*]} built something"
  fi
done <<EOF
QUORVANE_SIGN_CERT=$work/cert.pem|QUORVANE_SIGN_CERT is set, but QUORVANE_SIGN_KEY is not
QUORVANE_SIGN_KEY=$work/key.pem|QUORVANE_SIGN_KEY is set, but QUORVANE_SIGN_CERT is not
QUORVANE_SIGN_CERT=$work/cert.pem QUORVANE_SIGN_KEY=$work/cert.pem|is not a PEM private key
QUORVANE_SIGN_CERT=$work/cert.pem QUORVANE_SIGN_KEY=$work/other-key.pem|is not the key of the first certificate
QUORVANE_GPG_KEY=0123456789ABCDEF0123456789ABCDEF01234567|no secret key
EOF
cmp -s "$release/SHA256SUMS" "$unsigned/SHA256SUMS" || fail "a refused release changed $release"

# 2. The signed release.
start=$(date +%s)
releaseWith QUORVANE_SIGN_CERT="$work/cert.pem" QUORVANE_SIGN_KEY="$work/key.pem" \
  QUORVANE_GPG_KEY="$fingerprint" || fail "the signed release failed"
echo "The signed release took $(($(date +%s) - start)) s"
for file in "$name-windows.exe" "$name-setup.exe"; do
  osslsigncode verify -CAfile "$work/cert.pem" -in "$release/$file" >"$work/verify.log" 2>&1 ||
    fail "osslsigncode does not verify $file"
  # The unsigned release's file carries no signature at all.
  if osslsigncode verify -CAfile "$work/cert.pem" -in "$unsigned/$file" >/dev/null 2>&1; then
    fail "the unsigned $file verifies"
  fi
done
gpg --verify "$release/SHA256SUMS.asc" "$release/SHA256SUMS" >"$work/gpg-verify.log" 2>&1 ||
  fail "gpg does not verify SHA256SUMS.asc"
(cd "$release" && sha256sum --check --quiet SHA256SUMS) || fail "SHA256SUMS does not hold"

# 3. What the signatures leave of the unsigned release.
osslsigncode remove-signature -in "$release/$name-windows.exe" -out "$work/unsigned.exe" \
  >"$work/remove.log" 2>&1 || fail "osslsigncode could not remove the signature"
cmp "$work/unsigned.exe" "$unsigned/$name-windows.exe" ||
  fail "the portable program without its signature is not the unsigned one"
# The signature records the commit's time and an RSA signature has no random
# part: the unsigned program signed again with the same key is the same file.
SOURCE_DATE_EPOCH=$(git -C "$clone" log -1 --format=%ct) QUORVANE_SIGN_CERT=$work/cert.pem \
  QUORVANE_SIGN_KEY=$work/key.pem bash "$here/../../packaging/windows/sign.sh" \
  "$unsigned/$name-windows.exe" "$work/signed-again.exe" || fail "sign.sh failed"
cmp "$work/signed-again.exe" "$release/$name-windows.exe" ||
  fail "the program signed again with the same key is not the same file"
for file in "$name.tar.gz" "quorvane_${version}_amd64.deb" "quorvane_${version}_arm64.deb" \
  "$name.html" "$name-web.zip" RELEASE-NOTES.md; do
  cmp "$release/$file" "$unsigned/$file" || fail "$file differs from the unsigned release's"
done

# 4. The signed installer under Wine installs the signed program.
startXvfb
atExit+=("wineserver -k")
makeWinePrefix "$work/prefix" >"$work/wineboot.log" 2>&1 || fail "the Wine prefix"
user=$(wine cmd /c 'echo %USERNAME%' 2>/dev/null | tr -d '\r')
folder=$WINEPREFIX/drive_c/users/$user/AppData/Local/Programs/Quorvane
wine "$release/$name-setup.exe" /S >"$work/setup.log" 2>&1 || fail "the signed installer failed"
wineserver -w
cmp "$folder/quorvane.exe" "$release/$name-windows.exe" ||
  fail "the installed program is not the signed portable program"
osslsigncode verify -CAfile "$work/cert.pem" -in "$folder/uninstall.exe" >"$work/verify.log" 2>&1 ||
  fail "osslsigncode does not verify the installed uninstall.exe"

# 5. The apt repository: signed by the key it ships, holding the packages of
# every release on record (the last one's from its rebuild, the others as
# the release took them into dist/release/) and this one's two (amd64 and
# arm64), byte for byte, and nothing else.
apt=$clone/dist/apt
[[ -f $apt/dists/stable/InRelease && -f $apt/quorvane.sources ]] ||
  fail "the release signed with an OpenPGP key made no apt repository in $apt"
gpgv --keyring "$apt/quorvane.gpg" "$apt/dists/stable/InRelease" >"$work/gpgv.log" 2>&1 ||
  fail "the repository's InRelease does not verify with its own key: $(cat "$work/gpgv.log")"
expected=()
while read -r recordedVersion _; do
  [[ $recordedVersion != "$version" ]] || continue
  expected+=("$clone/dist/release/quorvane-$recordedVersion"/quorvane_*.deb)
done < <(/usr/bin/python3 "$clone/scripts/lib/releases.py" "$clone/RELEASES" list)
expected+=("$release/quorvane_${version}_amd64.deb" "$release/quorvane_${version}_arm64.deb")
mapfile -t pool < <(cd "$apt/pool" && find . -type f -printf '%f\n' | LC_ALL=C sort)
[[ ${pool[*]} == "$(printf '%s\n' "${expected[@]##*/}" | LC_ALL=C sort | xargs)" ]] ||
  fail "the repository holds ${pool[*]}, not ${expected[*]##*/}"
for deb in "${expected[@]}"; do
  cmp -s "$deb" "$(find "$apt/pool" -name "${deb##*/}")" ||
    fail "the repository's ${deb##*/} is not the release's"
done
# apt installs the last release from it and upgrades to this one.
status=0
QUORVANE_GPG_KEY=$fingerprint bash "$here/apt_upgrade_test.sh" "$oldRelease" "$apt" || status=$?
case $status in
  0) ;;
  77) echo "SKIP: apt's upgrade (see above)" ;;
  *) fail "apt's upgrade from the last release to this one" ;;
esac

# 6. The site of the signed release: its page shows the key's fingerprint,
# and the README's apt steps install this release from its apt/.
grep -qF "$(sed 's/..../& /g; s/ $//' <<<"$fingerprint")" "$clone/dist/site/index.html" ||
  fail "the signed release's page does not show the key's fingerprint"
cmp -s "$clone/dist/site/apt/quorvane.gpg" "$apt/quorvane.gpg" ||
  fail "the site's apt/ is not the release's repository"
status=0
bash "$here/site_apt_test.sh" "$clone/dist/site" "$clone/dist/site-headers" "$clone/README.md" ||
  status=$?
case $status in
  0) ;;
  77) echo "SKIP: the README's apt steps (see above)" ;;
  *) fail "the README's apt steps from the signed release's site" ;;
esac

echo "PASS: the release signed with throwaway keys verifies (osslsigncode, gpg), its program" \
  "without the signature is the unsigned one, and its installer installs that signed program" \
  "with a signed uninstaller; its apt repository holds the last release and this one, and" \
  "upgrades the one to the other; its site shows the key and installs with the README's steps"
