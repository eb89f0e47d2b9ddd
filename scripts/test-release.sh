#!/usr/bin/env bash
# The release, checked against its source:
#
# 1. scripts/release.sh refuses a work tree with a changed or a new file.
#    It runs twice, in two fresh clones of the commit checked
#    out, as two different people would run it: in folders with different
#    paths, at least a minute apart, under the umasks 022 and 002, and under
#    different time zones and locales. The two releases must be the same,
#    byte for byte; where a file differs, diffoscope shows how, and the test
#    fails.
#    Both are made without signing keys, whatever the caller's environment.
#    Their sites (dist/site), the project's page among them, are the same
#    too.
#    A tree between two releases makes its pre-release, asked for as such.
# 2. The version is read back out of every file of the release and must be
#    the one CMake builds, and SHA256SUMS must verify.
# 3. The last release on record in RELEASES before this version is rebuilt
#    from its commit and must match its recorded SHA256SUMS, file for file
#    (scripts/rebuild-release.sh).
# 4. In the first clone, the release is made again, signed with throwaway
#    keys, and checked against the unsigned one; its apt repository holds the
#    last release's package and this one's two (amd64 and arm64), and apt
#    installs the last release from it and upgrades to this one; for arm64
#    it resolves, downloads and simulates the install; the README's own apt
#    steps install this release from the signed site's apt/ on nginx
#    (tests/release/signing_test.sh).
# 5. The road from the last release to this one on the other platforms, on
#    the very files of both: the Windows installer under Wine over the
#    installed, and over the running, last version; the installed web app in
#    Chromium, Firefox ESR and WebKitGTK.
# 6. The source archive, unpacked into an empty folder outside any git
#    repository, builds and passes the dev workflow on its own.
#
# Everything happens in a temporary folder that is removed at the end; the
# work tree is not touched. Its uncommitted changes are not part of the test:
# a release is made from a commit.
set -euo pipefail
cd "$(dirname "$0")/.."

# release: what the release is made with, and diffoscope and pefile; dev,
# ui-tests and desktop: what the dev workflow's tests start.
bash scripts/setup.sh release dev ui-tests desktop

repo=$(pwd)
commit=$(git rev-parse HEAD)
# A pre-release is released only when asked for, and its date is its
# commit's, its changes CHANGELOG.md's "Unreleased" section.
versionFields=$(/usr/bin/python3 scripts/lib/version.py .)
releaseOptions=()
changelogOptions=()
if grep -qx 'pre-release yes' <<<"$versionFields"; then
  releaseOptions=(--pre-release)
  changelogOptions=(--unreleased "$(sed -n 's/^version //p' <<<"$versionFields")"
    "@$(sed -n 's/^time //p' <<<"$versionFields")")
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# makeRelease FOLDER UMASK TZ LOCALE: a clone of the commit in FOLDER and its
# release, made under that umask, time zone and locale.
makeRelease() {
  local folder=$1
  mkdir -p "$(dirname "$folder")"
  git clone --quiet --no-checkout "$repo" "$folder"
  git -C "$folder" checkout --quiet --detach "$commit"
  echo "Release in $folder (umask $2, TZ=$3, LC_ALL=$4), $(date -u +%T)"
  if ! (cd "$folder" && umask "$2" && TZ=$3 LC_ALL=$4 env -u QUORVANE_SIGN_CERT \
    -u QUORVANE_SIGN_KEY -u QUORVANE_GPG_KEY -u QUORVANE_SIGN_TIMESTAMP_URL \
    bash scripts/release.sh "${releaseOptions[@]}") >"$folder.log" 2>&1; then
    tail -n 40 "$folder.log" >&2
    fail "scripts/release.sh failed in $folder"
  fi
}

# Two paths of different lengths and depths. The time zones are POSIX rules,
# which need no time-zone database: UTC and 14 hours ahead of it, where the
# date is another one for most of the day.
first=$work/a/quorvane
second=$work/second-build/somewhere/else/q
# A release is made from a commit alone: a changed file, or a new one, is
# refused before anything is built.
refusal=$work/refused
git clone --quiet "$repo" "$refusal"
git -C "$refusal" checkout --quiet --detach "$commit"
for change in 'echo >>README.md' 'touch notes.txt'; do
  (cd "$refusal" && eval "$change")
  if (cd "$refusal" && bash scripts/release.sh "${releaseOptions[@]}") >"$refusal.log" 2>&1; then
    fail "release.sh made a release of a work tree changed by '$change'"
  fi
  grep -q 'the work tree has changes' "$refusal.log" ||
    fail "release.sh after '$change': $(cat "$refusal.log")"
  [[ ! -e $refusal/dist && ! -e $refusal/build ]] || fail "release.sh built after '$change'"
  git -C "$refusal" checkout --quiet . && git -C "$refusal" clean --quiet -fd
done
rm -rf "$refusal"

firstStart=$(date +%s)
makeRelease "$first" 022 UTC0 C.UTF-8
read -r version <"$first/build/package/version.txt"
# The second build starts at least a minute after the first did.
while (($(date +%s) < firstStart + 60)); do
  sleep 1
done
secondStart=$(date +%s)
makeRelease "$second" 002 LINT-14 POSIX
echo "The second release started $((secondStart - firstStart)) s after the first and took" \
  "$(($(date +%s) - secondStart)) s"

firstOut=$first/dist/release/quorvane-$version
secondOut=$second/dist/release/quorvane-$version
[[ -d $secondOut ]] || fail "the second release is not in $secondOut"
different=()
for file in $( (ls "$firstOut" && ls "$secondOut") | LC_ALL=C sort -u); do
  if ! cmp -s "$firstOut/$file" "$secondOut/$file"; then
    different+=("$file")
  fi
done
if ((${#different[@]} > 0)); then
  for file in "${different[@]}"; do
    echo "=== $file differs:" >&2
    if [[ -f $firstOut/$file && -f $secondOut/$file ]]; then
      diffoscope --text - "$firstOut/$file" "$secondOut/$file" 2>&1 | head -n 200 >&2 || true
    else
      echo "it is in only one of the two releases" >&2
    fi
  done
  fail "the two releases differ in: ${different[*]}"
fi
echo "The two releases are the same, byte for byte:"
# Without an OpenPGP key there is no apt repository, and the release says so.
[[ ! -e $first/dist/apt ]] || fail "the unsigned release made an apt repository"
grep -q '^No apt repository' "$first.log" || fail "the unsigned release did not say it made no apt repository"
cat "$firstOut/SHA256SUMS"
# The project's site of both is the same too, and, unsigned, holds no apt
# repository and says so.
diff -r "$first/dist/site" "$second/dist/site" >&2 || fail "the two releases' sites differ"
diff -r "$first/dist/site-headers" "$second/dist/site-headers" >&2 ||
  fail "the two releases' site headers differ"
[[ ! -e $first/dist/site/apt ]] || fail "the unsigned release's site holds an apt repository"
grep -q 'This release is not signed.' "$first/dist/site/index.html" ||
  fail "the unsigned release's page does not say that it is not signed"
(cd "$first/dist/site/releases/$version" && sha256sum --check --quiet SHA256SUMS) ||
  fail "the site's copy of the release does not hold"

(cd "$firstOut" && sha256sum --check --quiet SHA256SUMS) || fail "SHA256SUMS does not verify"
date=$(bash packaging/changelog.sh CHANGELOG.md "${changelogOptions[@]}" date "$version")
/usr/bin/python3 tests/release/artifact_versions.py "$firstOut" "$version" "$date" ||
  fail "a file of the release does not show the version $version"

# The last release before this version, rebuilt from its commit as RELEASES
# records it, into the first clone's dist/release, where the signed release
# takes its Debian package for the apt repository.
read -r oldVersion _ < <(/usr/bin/python3 scripts/lib/releases.py RELEASES previous "$version")
oldOut=$first/dist/release/quorvane-$oldVersion
bash "$first/scripts/rebuild-release.sh" "$oldVersion" "$oldOut" ||
  fail "the release $oldVersion does not rebuild to its recorded files"

# The same release signed with throwaway keys, in the first clone, whose
# builds it reuses, with its apt repository, from which apt upgrades the last
# release to this one; the unsigned release is left in place.
bash tests/release/signing_test.sh "$first" "$oldOut" "${releaseOptions[@]}" || fail "the signed release"

# From the last release to this one, on Windows and in the browser.
(cd "$first" && bash tests/release/windows_upgrade_test.sh "$oldOut" "$firstOut") ||
  fail "the Windows installer's upgrade from $oldVersion"
for engine in chromium firefox webkit; do
  status=0
  /usr/bin/python3 tests/release/web_upgrade_test.py "$oldOut" "$firstOut" "$engine" || status=$?
  # 77: every check that the engine can perform passed, some were skipped.
  ((status == 0 || status == 77)) || fail "the web app's upgrade from $oldVersion in $engine"
done

# The source archive on its own: unpacked where no git repository is above
# it, built and tested with the dev workflow.
source=$work/source
mkdir "$source"
tar -xzf "$firstOut/quorvane-$version.tar.gz" -C "$source"
rm -rf "$first" "$second"
cd "$source/quorvane-$version"
export GIT_CEILING_DIRECTORIES=$source
if git rev-parse --git-dir >/dev/null 2>&1; then
  fail "the unpacked source is inside a git repository"
fi
cmake --workflow --preset dev >"$source/dev.log" 2>&1 || {
  tail -n 60 "$source/dev.log" >&2
  fail "the source archive does not pass the dev workflow"
}
grep -E 'tests passed' "$source/dev.log"
echo "PASS: release $version reproduced byte for byte, every file shows $version," \
  "and its source archive builds and passes the dev workflow on its own"
