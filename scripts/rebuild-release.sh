#!/usr/bin/env bash
# Rebuilds a published release from the commit that RELEASES records for it
# and checks every file against the SHA256SUMS recorded there:
#
#   bash scripts/rebuild-release.sh VERSION [OUT]
#
# The commit is cloned into a temporary folder and its own scripts/release.sh
# makes the release there, unsigned, whatever keys the caller's environment
# holds: the recorded sums are those of the unsigned files. When every file
# matches, the release is copied to OUT (dist/release/quorvane-VERSION of
# the repository by default; a relative OUT is taken from the caller's
# folder, as any path on a command line); when a file differs, is missing or
# is new, the script names it and fails, and OUT is left as it was.
#
# OUT is replaced as a whole, so an OUT that holds files of the repository
# (the repository itself, or a folder with tracked files such as docs/) is
# refused before anything is built, and left untouched.
set -euo pipefail
caller=$(pwd)
cd "$(dirname "$0")/.."
repo=$(pwd -P)

version=${1:?usage: rebuild-release.sh VERSION [OUT]}
if [[ -n ${2:-} ]]; then
  out=$(cd "$caller" && realpath -m -- "$2")
else
  out=$repo/dist/release/quorvane-$version
fi
if [[ $repo/ == "${out%/}"/* ]] ||
  { [[ $out == "$repo"/* ]] && [[ -n $(git ls-files -- ":(literal)${out#"$repo"/}") ]]; }; then
  echo "rebuild-release.sh: refused: $out holds files of the repository $repo," \
    "and OUT is replaced as a whole; give a folder of its own" >&2
  exit 1
fi
records=(/usr/bin/python3 scripts/lib/releases.py RELEASES)
commit=$("${records[@]}" commit "$version")
recorded=$("${records[@]}" sums "$version")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A clone made with --depth has no history to find the commit in.
if ! git cat-file -e "$commit^{commit}" 2>/dev/null; then
  echo "rebuild-release.sh: the commit $commit of $version is not in this repository" \
    "(a shallow clone? git fetch --unshallow)" >&2
  exit 1
fi
clone=$work/quorvane-$version
git clone --quiet --no-checkout "$repo" "$clone"
git -C "$clone" checkout --quiet --detach "$commit"
echo "Rebuilding $version from $commit in $clone, $(date -u +%T)"
start=$(date +%s)
if ! (cd "$clone" && env -u QUORVANE_SIGN_CERT -u QUORVANE_SIGN_KEY -u QUORVANE_GPG_KEY \
  -u QUORVANE_SIGN_TIMESTAMP_URL bash scripts/release.sh) >"$work/release.log" 2>&1; then
  tail -n 40 "$work/release.log" >&2
  echo "rebuild-release.sh: the release script of $version failed" >&2
  exit 1
fi
built=$clone/dist/release/quorvane-$version
if ! diff -u <(echo "$recorded") "$built/SHA256SUMS" >"$work/sums.diff"; then
  echo "rebuild-release.sh: the rebuilt $version differs from its record (- recorded, + rebuilt):" >&2
  tail -n +3 "$work/sums.diff" | grep '^[-+]' >&2
  exit 1
fi
(cd "$built" && sha256sum --check --quiet SHA256SUMS) || {
  echo "rebuild-release.sh: the rebuilt files do not hold their own SHA256SUMS" >&2
  exit 1
}
# Every file of the release is on record: a file that SHA256SUMS does not
# list would reach OUT unchecked.
unlisted=$(LC_ALL=C comm -13 <( (echo SHA256SUMS && awk '{ print $2 }' <<<"$recorded") | LC_ALL=C sort) \
  <(cd "$built" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort))
if [[ -n $unlisted ]]; then
  {
    echo "rebuild-release.sh: the rebuilt $version holds files that its record does not list:"
    echo "$unlisted"
  } >&2
  exit 1
fi
rm -rf "$out"
mkdir -p "$(dirname "$out")"
cp -a "$built" "$out"
echo "The release $version, rebuilt from $commit in $(($(date +%s) - start)) s, matches" \
  "its record: $out"
