#!/usr/bin/env bash
# Makes the release of the commit checked out, every download of its
# version, into dist/release/quorvane-VERSION/:
#
#   bash scripts/release.sh [--pre-release]
#
#   quorvane-VERSION.tar.gz          the source of the commit (git archive)
#   quorvane_VERSION_amd64.deb       the Debian package for amd64
#   quorvane_VERSION_arm64.deb       and for 64-bit ARM (arm64), cross-built
#   quorvane-VERSION-windows.exe     the portable Windows program
#   quorvane-VERSION-setup.exe       its installer
#   quorvane-VERSION.html            the single page for the browser
#   quorvane-VERSION-web.zip         the installable web app's folder
#   RELEASE-NOTES.md                 the version's section of CHANGELOG.md
#   SHA256SUMS                       the checksums of all of these
#   SHA256SUMS.asc                   with QUORVANE_GPG_KEY: its detached
#                                    OpenPGP signature
#
# With QUORVANE_GPG_KEY it also makes dist/apt/, the signed apt repository
# for any static web host: the Debian packages of every release on record in
# RELEASES (the architectures each was made for) and of this one, amd64 and
# arm64. A recorded release's package is taken from
# dist/release/quorvane-VERSION/ when it is there and matches its recorded
# checksum, and rebuilt from its commit otherwise (scripts/rebuild-release.sh).
# Without the key no repository is made: apt refuses an unsigned one.
#
# Then it makes dist/site/, the one folder to publish at the project's
# address (packaging/site/make_site.py): the project's page with every
# download of this release, the web app at app/, the apt repository at apt/
# (when there is one) and the release's files at releases/VERSION/; and
# dist/site-headers/, its response headers for nginx (docs/hosting.md).
#
# Last it prints the paragraph that puts this release on record in RELEASES.
#
# With QUORVANE_SIGN_CERT and QUORVANE_SIGN_KEY, the Windows program, its
# installer and the uninstaller inside it carry an Authenticode signature,
# and the installer installs the signed program. The keys come from the
# environment only (scripts/lib/signing_keys.sh says how they are given); a
# key given but unusable stops the release before anything is built. Without
# keys, the release is unsigned.
#
# The version is the tree's (scripts/lib/version.py). Between two releases
# the tree is the next one's pre-release, named after its commit: its release
# is made only when asked for with --pre-release, and its files, notes and
# folder are named as the pre-release's; it is not put on record. A release
# that RELEASES records from another commit is refused, and so is a
# pre-release of a recorded one. Each refusal comes before anything is built
# or written.
#
# A release is made from a commit alone, so a work tree with changes is
# refused. Every tool that records a time records the commit's
# (SOURCE_DATE_EPOCH), so the same commit gives the same bytes wherever and
# whenever it is built.
set -euo pipefail
cd "$(dirname "$0")/.."

preReleaseAsked=false
for argument in "$@"; do
  case $argument in
    --pre-release) preReleaseAsked=true ;;
    *)
      echo "usage: release.sh [--pre-release]" >&2
      exit 2
      ;;
  esac
done

if [[ -n $(git status --porcelain) ]]; then
  echo "release.sh: the work tree has changes; commit or remove them first:" >&2
  git status --short >&2
  exit 1
fi

# The version, and whether this is what was asked for.
fields=$(/usr/bin/python3 scripts/lib/version.py .) || {
  echo "release.sh: no release is made of this tree" >&2
  exit 1
}
field() {
  sed -n "s/^$1 //p" <<<"$fields"
}
version=$(field version)
if [[ $(field pre-release) == yes ]]; then
  if ! $preReleaseAsked; then
    echo "release.sh: the tree is the pre-release $version of $(field release)" \
      "(CMakeLists.txt: set(QUORVANE_PRE_RELEASE ON)). To make the release of" \
      "$(field release), drop that line in the release's commit (README, \"Releases\");" \
      "to make this pre-release, run release.sh --pre-release." >&2
    exit 1
  fi
  kind=pre-release
  # The pre-release's changes are CHANGELOG.md's "Unreleased" section.
  changelogOptions=(--unreleased "$version" "@$(field time)")
else
  if $preReleaseAsked; then
    echo "release.sh: --pre-release, but the tree is the release $version," \
      "not a pre-release" >&2
    exit 1
  fi
  kind=release
  changelogOptions=()
fi

# The modes Debian's own package builds use, whatever the caller's umask.
umask 022
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH

bash scripts/setup.sh release

# shellcheck source=lib/signing_keys.sh
source scripts/lib/signing_keys.sh
signed=()
if authenticodeKeysGiven; then
  signed+=("the Windows downloads (Authenticode)")
fi
signSums=false
if gpgKeyGiven; then
  signSums=true
  signed+=("SHA256SUMS and the apt repository (OpenPGP key $QUORVANE_GPG_KEY)")
fi

records=(/usr/bin/python3 scripts/lib/releases.py RELEASES)
# The Debian packages of the releases on record, for the repository, each
# checked against its recorded checksum before anything is built.
recordedDebs=()
if $signSums; then
  while read -r recordedVersion _; do
    [[ $recordedVersion != "$version" ]] || continue
    folder=dist/release/quorvane-$recordedVersion
    sums=$("${records[@]}" sums "$recordedVersion" | grep -E '  quorvane_[^ ]*\.deb$')
    if ! (cd "$folder" 2>/dev/null && sha256sum --check --quiet --status <<<"$sums"); then
      echo "The packages of $recordedVersion are not in $folder; rebuilding that release"
      bash scripts/rebuild-release.sh "$recordedVersion" "$folder"
    fi
    while read -r _ deb; do
      recordedDebs+=("$folder/$deb")
    done <<<"$sums"
  done < <("${records[@]}" list)
fi

# The downloads, each from its own script into dist/; earlier ones are
# removed first so that nothing stale is taken.
rm -rf dist/quorvane_*.deb dist/quorvane.exe dist/quorvane-*-setup.exe dist/quorvane.html dist/web
debianArchitectures=(amd64 arm64)
for architecture in "${debianArchitectures[@]}"; do
  bash scripts/package.sh "$architecture"
done
bash scripts/package-windows.sh
bash scripts/package-web.sh
if [[ ! -d dist/web ]]; then
  echo "release.sh: scripts/package-web.sh made no dist/web/, the installable web app's folder" >&2
  exit 1
fi

for build in build/package build/package-arm64; do
  [[ $(<"$build/version.txt") == "$version" ]] || {
    echo "release.sh: the version $(<"$build/version.txt") of $build is not $version" >&2
    exit 1
  }
done
name=quorvane-$version
out=dist/release/$name
rm -rf "$out"
mkdir -p "$out"

git archive --format=tar.gz --prefix="$name/" --output="$out/$name.tar.gz" HEAD
debs=()
for architecture in "${debianArchitectures[@]}"; do
  debs+=("$out/quorvane_${version}_$architecture.deb")
  cp "dist/quorvane_${version}_$architecture.deb" "$out/"
done
cp dist/quorvane.exe "$out/$name-windows.exe"
cp "dist/$name-setup.exe" "$out/"
cp dist/quorvane.html "$out/$name.html"
/usr/bin/python3 scripts/lib/zip_folder.py dist/web "$name-web" "$out/$name-web.zip"
bash packaging/changelog.sh CHANGELOG.md "${changelogOptions[@]}" notes "$version" >"$out/RELEASE-NOTES.md"

mapfile -t files < <(cd "$out" && find . -maxdepth 1 -type f -printf '%P\n' | LC_ALL=C sort)
(cd "$out" && sha256sum -- "${files[@]}" >SHA256SUMS)
if $signSums; then
  gpg --batch --yes --armor --local-user "$QUORVANE_GPG_KEY" \
    --output "$out/SHA256SUMS.asc" --detach-sign "$out/SHA256SUMS"
fi
rm -rf dist/apt
if $signSums; then
  bash scripts/lib/apt_repository.sh dist/apt "${recordedDebs[@]}" "${debs[@]}"
fi

rm -rf dist/site dist/site-headers
siteApt=()
if $signSums; then
  siteApt=(dist/apt)
fi
/usr/bin/python3 packaging/site/make_site.py "$out" dist/web . dist/site dist/site-headers "${siteApt[@]}"

echo "The $kind $version, from commit $(git rev-parse --short HEAD), in $out:"
if ((${#signed[@]} > 0)); then
  printf 'signed: %s\n' "${signed[@]}"
else
  echo "unsigned: no signing keys were given"
fi
(cd "$out" && ls -l)
if $signSums; then
  echo "The apt repository, with the packages of every release on record, in dist/apt"
else
  echo "No apt repository: it is made only with QUORVANE_GPG_KEY, since apt refuses an unsigned one"
fi
echo "The project's site, to publish at its address, in dist/site (docs/hosting.md)"

commit=$(git rev-parse HEAD)
if [[ $kind == pre-release ]]; then
  echo "A pre-release is named after its commit and not put on record in RELEASES."
elif "${records[@]}" commit "$version" >/dev/null 2>&1; then
  echo "$version is on record in RELEASES already, made from this commit"
else
  echo
  echo "Once it is published, put this release on record: add this paragraph to the end of"
  echo "RELEASES, after a blank line, and commit it after the release's commit $commit:"
  echo
  "${records[@]}" entry "$version" "$commit" "$out/SHA256SUMS"
fi
