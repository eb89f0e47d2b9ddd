#!/usr/bin/env bash
# Makes Quorvane's apt repository: a folder that any static web host serves
# as it is, from which apt installs Quorvane and upgrades it to each new
# release.
#
#   bash scripts/lib/apt_repository.sh OUT_DIR DEB...
#
# DEB...    the packages the repository offers: every released version's
#           .deb, the new one included. Their architectures are read from
#           the packages themselves; a package of architecture "all" is
#           listed for every other architecture given.
# OUT_DIR   the folder to make; it must not exist yet, or be empty. It is
#           made whole beside its place and moved there at the end, so a
#           run that fails leaves nothing behind.
#
# Environment:
#   QUORVANE_GPG_KEY   required: the id or fingerprint of a secret key in the
#                      caller's GNUPGHOME, which signs the repository. Without
#                      it the script refuses: apt refuses an unsigned
#                      repository, and users are never told to trust one.
#   QUORVANE_APT_URL   the URL the folder is published at, written into
#                      quorvane.sources (default https://quorvane.github.io/apt/)
#   SOURCE_DATE_EPOCH  the repository's time: the Release file's Date and
#                      every file's modification time (default: now)
#
# The folder:
#   quorvane.sources                           the source for
#                                              /etc/apt/sources.list.d/
#   quorvane.gpg                               the signing key's public key,
#                                              a binary keyring for
#                                              /etc/apt/keyrings/
#   pool/main/Q/NAME/NAME_VERSION_ARCH.deb     the packages
#   dists/stable/main/binary-ARCH/Packages     the index of each architecture,
#   dists/stable/main/binary-ARCH/Packages.gz  plain and compressed
#   dists/stable/Release                       the indexes' sizes and digests
#   dists/stable/InRelease                     Release signed inline: what apt
#                                              reads
#   dists/stable/Release.gpg                   Release's detached signature,
#                                              for older tools
#
# The same packages, key, URL and SOURCE_DATE_EPOCH give the same bytes in
# every file but the signatures, which carry the time of signing, whatever
# the umask, locale, time zone and folder.
set -euo pipefail

usage="usage: apt_repository.sh OUT_DIR DEB..."
(($# >= 2)) || {
  echo "$usage" >&2
  exit 2
}
out=$1
shift
debs=("$@")

fail() {
  echo "apt_repository.sh: $*" >&2
  exit 1
}

# The modes a web host serves as they are, and the C locale for every tool,
# whatever the caller's.
umask 022
export LC_ALL=C
unset LANGUAGE

# shellcheck source=signing_keys.sh
source "$(dirname "$0")/signing_keys.sh"
gpgKeyGiven || fail "QUORVANE_GPG_KEY is not set: apt refuses an unsigned repository," \
  "so this script makes none. Give the id or fingerprint of a secret key in GNUPGHOME."
command -v apt-ftparchive >/dev/null ||
  fail "apt-ftparchive is missing (package apt-utils): bash scripts/setup.sh release"
command -v sqv >/dev/null || fail "sqv is missing (package sqv): bash scripts/setup.sh release"

url=${QUORVANE_APT_URL:-https://quorvane.github.io/apt/}
[[ $url =~ ^[a-z][a-z0-9+.-]*://[^[:space:]]+$ ]] || fail "QUORVANE_APT_URL: not a URL: '$url'"
[[ $url == */ ]] || url=$url/
epoch=${SOURCE_DATE_EPOCH:-$(date +%s)}
[[ $epoch =~ ^[0-9]+$ ]] || fail "SOURCE_DATE_EPOCH: not a number of seconds: '$epoch'"

if [[ -e $out ]]; then
  [[ -d $out && -z $(ls -A "$out") ]] || fail "$out exists and is not an empty folder"
fi
parent=$(dirname "$out")
mkdir -p "$parent"

# The one key that signs: its primary key's fingerprint, to export exactly
# that key.
mapfile -t fingerprints < <(gpg --batch --with-colons --list-secret-keys -- "$QUORVANE_GPG_KEY" |
  awk -F: '$1 == "sec" { primary = 1; next } $1 == "ssb" { primary = 0 }
    $1 == "fpr" && primary { print $10; primary = 0 }')
((${#fingerprints[@]} == 1)) ||
  fail "QUORVANE_GPG_KEY '$QUORVANE_GPG_KEY' names ${#fingerprints[@]} keys, not one"

stage=$(mktemp -d "$parent/.apt-repository.XXXXXX")
trap 'rm -rf "$stage"' EXIT
stage=$(cd "$stage" && pwd)
repo=$stage/repo
mkdir -p "$repo"

# The packages, each under the name Debian's archive gives it. The same
# package given twice is taken once; two different files that claim the same
# name, version and architecture are refused, since apt could not tell them
# apart.
declare -A seen=()
architectures=()
for deb in "${debs[@]}"; do
  [[ -f $deb ]] || fail "no such package: $deb"
  fields=$(dpkg-deb --field "$deb" Package Version Architecture Source 2>/dev/null) ||
    fail "not a Debian package: $deb"
  package=$(sed -n 's/^Package: //p' <<<"$fields")
  version=$(sed -n 's/^Version: //p' <<<"$fields")
  architecture=$(sed -n 's/^Architecture: //p' <<<"$fields")
  source=$(sed -n 's/^Source: \([^ ]*\).*/\1/p' <<<"$fields")
  source=${source:-$package}
  [[ -n $package && -n $version && -n $architecture ]] || fail "$deb lacks a name, version or architecture"
  prefix=${source:0:1}
  [[ $source == lib?* ]] && prefix=${source:0:4}
  path=pool/main/$prefix/$source/${package}_${version#*:}_$architecture.deb
  if [[ -n ${seen[$path]:-} ]]; then
    cmp -s "$deb" "$repo/$path" ||
      fail "$deb and ${seen[$path]} are different packages of $package $version ($architecture)"
    continue
  fi
  seen[$path]=$deb
  mkdir -p "$repo/$(dirname "$path")"
  cp "$deb" "$repo/$path"
  [[ $architecture == all ]] || architectures+=("$architecture")
done
mapfile -t architectures < <(printf '%s\n' "${architectures[@]}" | sort -u | grep -v '^$' || true)
((${#architectures[@]} > 0)) || fail "no package of a particular architecture among: ${debs[*]}"

# apt-ftparchive reads only the settings given here, none of the machine's
# apt configuration. MD5 and SHA-1 are left out: apt trusts neither.
mkdir "$stage/no-parts"
cat >"$stage/apt.conf" <<EOF
Dir::Etc::Main "/dev/null";
Dir::Etc::Parts "$stage/no-parts";
APT::FTPArchive::MD5 "false";
APT::FTPArchive::SHA1 "false";
APT::FTPArchive::Release {
  Origin "Quorvane";
  Label "Quorvane";
  Suite "stable";
  Codename "stable";
  Date "$(date -u -d "@$epoch" '+%a, %d %b %Y %H:%M:%S UTC')";
  Architectures "${architectures[*]}";
  Components "main";
  Description "Quorvane, the weapon output calculator";
};
EOF
export APT_CONFIG=$stage/apt.conf

# The indexes. apt-ftparchive lists the packages in the order of their paths,
# whatever order the folder gives them in; gzip -n records no name or time.
dist=$repo/dists/stable
for architecture in "${architectures[@]}"; do
  index=$dist/main/binary-$architecture
  mkdir -p "$index"
  (cd "$repo" && apt-ftparchive --arch "$architecture" packages pool) >"$index/Packages" \
    2>"$stage/apt-ftparchive.log"
  [[ ! -s $stage/apt-ftparchive.log ]] || fail "apt-ftparchive packages: $(cat "$stage/apt-ftparchive.log")"
  gzip -9 -n <"$index/Packages" >"$index/Packages.gz"
done
(cd "$dist" && apt-ftparchive release .) >"$stage/Release" 2>"$stage/apt-ftparchive.log"
[[ ! -s $stage/apt-ftparchive.log ]] || fail "apt-ftparchive release: $(cat "$stage/apt-ftparchive.log")"
mv "$stage/Release" "$dist/Release"

# The signatures, then the check that the published key verifies them: the
# key exported is the one that signed.
gpg --batch --export --export-options export-minimal -- "${fingerprints[0]}" >"$repo/quorvane.gpg"
[[ -s $repo/quorvane.gpg ]] || fail "gpg exported no public key for ${fingerprints[0]}"
signWith=(gpg --batch --yes --no-emit-version --no-comments --digest-algo SHA512
  --local-user "$QUORVANE_GPG_KEY")
"${signWith[@]}" --clearsign --output "$dist/InRelease" "$dist/Release" 2>"$stage/gpg.log" ||
  fail "gpg could not sign InRelease: $(cat "$stage/gpg.log")"
"${signWith[@]}" --armor --detach-sign --output "$dist/Release.gpg" "$dist/Release" 2>"$stage/gpg.log" ||
  fail "gpg could not sign Release.gpg: $(cat "$stage/gpg.log")"
gpgv --keyring "$repo/quorvane.gpg" "$dist/InRelease" >"$stage/gpgv.log" 2>&1 ||
  fail "InRelease does not verify with the exported key: $(cat "$stage/gpgv.log")"
gpgv --keyring "$repo/quorvane.gpg" "$dist/Release.gpg" "$dist/Release" >"$stage/gpgv.log" 2>&1 ||
  fail "Release.gpg does not verify with the exported key: $(cat "$stage/gpgv.log")"
# And as Debian 13's apt verifies them, with sqv and its policy.
aptVerifyRelease "$dist" "$repo/quorvane.gpg" >"$stage/sqv.log" ||
  fail "today's apt would call the repository not signed: $(cat "$stage/sqv.log")"

cat >"$repo/quorvane.sources" <<EOF
# Quorvane's apt repository. Put this file into /etc/apt/sources.list.d/ and
# the key quorvane.gpg, from the same place, into /etc/apt/keyrings/.
Types: deb
URIs: $url
Suites: stable
Components: main
Signed-By: /etc/apt/keyrings/quorvane.gpg
EOF

chmod -R u=rwX,go=rX "$repo"
find "$repo" -exec touch --no-dereference --date="@$epoch" {} +
mv -T "$repo" "$out"
echo "apt_repository.sh: the repository of ${architectures[*]} for $url in $out, signed by ${fingerprints[0]}"
