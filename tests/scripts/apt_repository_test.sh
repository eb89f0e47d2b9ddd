#!/usr/bin/env bash
# scripts/lib/apt_repository.sh, on small packages made here: two versions
# for amd64, one for arm64 and one for all architectures, signed with a
# throwaway key; a second key stands for one that users do not have.
#
# 1. Made twice, as two people would make it: at least a second apart, in
#    folders of different paths, under the umasks 022 and 002, other time
#    zones and locales, with the packages given in another order, under
#    other names and modes, and one of them twice. Every file but the two signatures is
#    the same, byte for byte, with the same mode and time; InRelease signs
#    exactly Release, and both signatures verify with the published
#    quorvane.gpg alone and use SHA-256 or stronger (apt refuses SHA-1).
# 2. What apt reads: each architecture's index lists its packages and those
#    for all, Release's Date is SOURCE_DATE_EPOCH, and quorvane.sources
#    names QUORVANE_APT_URL and, as Signed-By, the place where the README
#    puts the repository's quorvane.gpg.
# 3. No key, an unknown key, InRelease or Release.gpg signed by the second
#    key, two different packages under one name, version and architecture,
#    and a folder that is not empty are refused, and nothing is made.
#
# Usage: apt_repository_test.sh PATH_TO_APT_REPOSITORY_SH
set -euo pipefail

script=$(cd "$(dirname "${1:?usage: apt_repository_test.sh PATH_TO_APT_REPOSITORY_SH}")" && pwd)/$(basename "$1")
for tool in apt-ftparchive gpg gpgv; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: no $tool here: bash scripts/setup.sh release"
    exit 77
  fi
done
# shellcheck source=../lib/session.sh
source "$(dirname "$0")/../lib/session.sh"

export GNUPGHOME=$work/gnupg
mkdir -m 700 "$GNUPGHOME"
atExit+=("gpgconf --kill all")
# newKey NAME: the fingerprint of a new key of that name.
newKey() {
  gpg --batch --passphrase '' --quick-gen-key "$1 <$1@invalid>" ed25519 sign 1d \
    >"$work/gpg.log" 2>&1 || fail "gpg could not make a key"
  gpg --with-colons --list-secret-keys "<$1@invalid>" 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }'
}
key=$(newKey apt-test)
otherKey=$(newKey other)
epoch=1797456101

# The packages: NAME VERSION ARCHITECTURE, each a file of its own.
while read -r name version architecture; do
  folder=$work/build/${name}_$architecture-$version
  mkdir -p "$folder/DEBIAN" "$folder/usr/share/doc/$name"
  printf 'Package: %s\nVersion: %s\nArchitecture: %s\nMaintainer: Test <test@invalid>\nDescription: a test package\n' \
    "$name" "$version" "$architecture" >"$folder/DEBIAN/control"
  echo "$name $version $architecture" >"$folder/usr/share/doc/$name/about"
  SOURCE_DATE_EPOCH=$epoch dpkg-deb --root-owner-group --build "$folder" \
    "$work/${name}_${version}_$architecture.deb" >/dev/null || fail "dpkg-deb could not build $folder"
done <<EOF
quorvane 1.0.0 amd64
quorvane 1.1.0 amd64
quorvane 1.1.0 arm64
quorvane-data 1.1.0 all
EOF
debs=("$work"/*.deb)
# Another package under the name, version and architecture of one of them.
cp -a "$work/build/quorvane_amd64-1.1.0" "$work/build/other"
echo changed >>"$work/build/other/usr/share/doc/quorvane/about"
mkdir "$work/other"
other=$work/other/quorvane_1.1.0_amd64.deb
SOURCE_DATE_EPOCH=$epoch dpkg-deb --root-owner-group --build "$work/build/other" "$other" >/dev/null ||
  fail "dpkg-deb could not build the other package"

# makeRepository OUT UMASK TZ LOCALE DEB...: the script's repository in OUT.
makeRepository() {
  local out=$1 mask=$2 zone=$3 locale=$4
  shift 4
  (umask "$mask" && TZ=$zone LC_ALL=$locale SOURCE_DATE_EPOCH=$epoch QUORVANE_GPG_KEY=$key \
    QUORVANE_APT_URL=https://example.invalid/quorvane/apt bash "$script" "$out" "$@") \
    >"$work/make.log" 2>&1 || fail "apt_repository.sh failed for $out"
}

# 1. Two makes under different conditions.
first=$work/a/apt
makeRepository "$first" 022 UTC0 C.UTF-8 "${debs[@]}"
mkdir -p "$work/renamed"
renamed=()
for ((i = ${#debs[@]} - 1; i >= 0; i--)); do
  cp "${debs[i]}" "$work/renamed/package-$i.deb"
  renamed+=("$work/renamed/package-$i.deb")
done
# A package that only its owner may read is still published readable.
chmod 600 "${renamed[0]}"
# A time that leaked into a file would differ in the second make.
sleep 1.1
second=$work/second/place/for/the/repository
makeRepository "$second" 002 LINT-14 POSIX "${renamed[@]}" "${debs[0]}"

listing() {
  (cd "$1" && find . -printf '%M %T@ %P\n' | LC_ALL=C sort)
}
diff <(listing "$first") <(listing "$second") >"$work/listing.diff" ||
  fail "the two repositories' files, modes or times differ: $(cat "$work/listing.diff")"
while read -r file; do
  case $file in
    dists/stable/InRelease | dists/stable/Release.gpg) ;;
    *) cmp "$first/$file" "$second/$file" || fail "$file differs between the two makes" ;;
  esac
done < <(cd "$first" && find . -type f -printf '%P\n')
# digestsOf SIGNATURE: the digest algorithm of each signature in the
# armoured SIGNATURE, or in the signature block of a signed text, by
# OpenPGP's number (read by the release's own reader of signature packets).
# shellcheck source=../../scripts/lib/apt_signature_policy.sh
source "$(dirname "$script")/apt_signature_policy.sh"
digestsOf() {
  sed -n '/^-----BEGIN PGP SIGNATURE-----$/,/^-----END PGP SIGNATURE-----$/p' "$1" | signatureDigests
}
for repository in "$first" "$second"; do
  dist=$repository/dists/stable
  gpgv --keyring "$repository/quorvane.gpg" --output "$work/signed" "$dist/InRelease" \
    >"$work/gpgv.log" 2>&1 || fail "quorvane.gpg does not verify $dist/InRelease"
  cmp -s "$work/signed" "$dist/Release" || fail "InRelease does not sign Release"
  rm "$work/signed"
  gpgv --keyring "$repository/quorvane.gpg" "$dist/Release.gpg" "$dist/Release" >"$work/gpgv.log" 2>&1 ||
    fail "quorvane.gpg does not verify $dist/Release.gpg"
  for signature in "$dist/InRelease" "$dist/Release.gpg"; do
    mapfile -t digests < <(digestsOf "$signature")
    ((${#digests[@]} > 0)) || fail "gpg finds no signature in $signature"
    # 8, 9, 10: SHA-256, SHA-384, SHA-512.
    for digest in "${digests[@]}"; do
      [[ $digest =~ ^(8|9|10)$ ]] ||
        fail "$signature is signed with the digest algorithm $digest, not SHA-256 or stronger"
    done
  done
done
[[ $(listing "$first" | awk '{ print $2 }' | sort -u) == "$epoch.0000000000" ]] ||
  fail "not every file's time is SOURCE_DATE_EPOCH"

# 2. What apt reads.
packagesOf() {
  sed -n 's/^Filename: //p' "$first/dists/stable/main/binary-$1/Packages" | tr '\n' ' '
}
[[ $(packagesOf amd64) == "pool/main/q/quorvane-data/quorvane-data_1.1.0_all.deb pool/main/q/quorvane/quorvane_1.0.0_amd64.deb pool/main/q/quorvane/quorvane_1.1.0_amd64.deb " ]] ||
  fail "binary-amd64 lists: $(packagesOf amd64)"
[[ $(packagesOf arm64) == "pool/main/q/quorvane-data/quorvane-data_1.1.0_all.deb pool/main/q/quorvane/quorvane_1.1.0_arm64.deb " ]] ||
  fail "binary-arm64 lists: $(packagesOf arm64)"
for architecture in amd64 arm64; do
  zcat "$first/dists/stable/main/binary-$architecture/Packages.gz" |
    cmp -s - "$first/dists/stable/main/binary-$architecture/Packages" ||
    fail "Packages.gz of $architecture is not its Packages"
done
release=$first/dists/stable/Release
grep -qx 'Architectures: amd64 arm64' "$release" || fail "Release: $(cat "$release")"
[[ $(date -d "$(sed -n 's/^Date: //p' "$release")" +%s) == "$epoch" ]] ||
  fail "Release's Date is not SOURCE_DATE_EPOCH: $(grep '^Date' "$release")"
grep -qx 'URIs: https://example.invalid/quorvane/apt/' "$first/quorvane.sources" ||
  fail "quorvane.sources: $(cat "$first/quorvane.sources")"
# Without Signed-By, apt looks for the key among the system's keys, where the
# README's steps do not put it. Signed-By names the place that the README
# fetches the repository's key file to, and that file holds the key that
# signs.
signedBy=$(sed -n 's/^Signed-By: //p' "$first/quorvane.sources")
keyFile=${signedBy##*/}
[[ $signedBy =~ ^/[^[:space:]]+/[^/[:space:]]+$ ]] ||
  fail "quorvane.sources has no Signed-By with the path of one key file: $(cat "$first/quorvane.sources")"
[[ -f $first/$keyFile ]] || fail "Signed-By names $signedBy, but the repository holds no $keyFile"
readme=$(dirname "$script")/../../README.md
grep -qE -- "-o $signedBy https://[^ ]*/$keyFile( |\$)" "$readme" ||
  fail "the README's apt steps do not fetch $keyFile to $signedBy, which quorvane.sources names"
gpgv --keyring "$first/$keyFile" "$first/dists/stable/InRelease" >"$work/gpgv.log" 2>&1 ||
  fail "$keyFile, which Signed-By names, does not verify InRelease"

# 3. Refusals: VARIABLES|OUT|MESSAGE, with the four packages given.
mkdir -p "$work/refused/full" && touch "$work/refused/full/file"
# A gpg that makes one of the two signatures with the other key, as a
# GNUPGHOME's configuration or a slip in the script could: users' apt would
# refuse the repository.
realGpg=$(command -v gpg)
for signing in clearsign detach-sign; do
  mkdir "$work/$signing-by-other"
  cat >"$work/$signing-by-other/gpg" <<EOF
#!/usr/bin/env bash
arguments=("\$@")
if [[ " \$* " == *" --$signing "* ]]; then
  for i in "\${!arguments[@]}"; do
    [[ \${arguments[i]} != --local-user ]] || arguments[i + 1]=$otherKey
  done
fi
exec $realGpg "\${arguments[@]}"
EOF
  chmod +x "$work/$signing-by-other/gpg"
done
while IFS='|' read -r variables out message extra; do
  read -ra variables <<<"$variables"
  before=$(ls -A "$work/refused")
  if env -u QUORVANE_GPG_KEY SOURCE_DATE_EPOCH=$epoch "${variables[@]}" \
    bash "$script" "$work/refused/$out" "${debs[@]}" ${extra:+"$extra"} >"$work/refused.log" 2>&1; then
    fail "apt_repository.sh made $out with ${variables[*]} $extra"
  fi
  grep -qF "$message" "$work/refused.log" || fail "apt_repository.sh for $out: $(cat "$work/refused.log")"
  [[ $(ls -A "$work/refused") == "$before" ]] || fail "a refused $out left $(ls -A "$work/refused")"
done <<EOF
GNUPGHOME=$GNUPGHOME|unsigned|QUORVANE_GPG_KEY is not set
QUORVANE_GPG_KEY=0123456789ABCDEF0123456789ABCDEF01234567|unknown-key|no secret key
QUORVANE_GPG_KEY=$key PATH=$work/clearsign-by-other:$PATH|inline-by-other|InRelease does not verify with the exported key
QUORVANE_GPG_KEY=$key PATH=$work/detach-sign-by-other:$PATH|detached-by-other|Release.gpg does not verify with the exported key
QUORVANE_GPG_KEY=$key|same-name|are different packages of quorvane 1.1.0 (amd64)|$other
QUORVANE_GPG_KEY=$key|full|is not an empty folder
EOF
[[ $(ls -A "$work/refused/full") == file ]] || fail "a refused make changed a folder that is not empty"
echo "PASS: apt_repository.sh made the same repository twice under different conditions," \
  "listed each architecture's packages, and refused what it must"
