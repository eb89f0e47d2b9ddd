#!/usr/bin/env bash
# The signing keys that Debian 13's apt accepts, and only those, sign a
# release and its apt repository (scripts/lib/apt_signature_policy.sh).
#
# 1. A table of throwaway keys, each given to scripts/lib/apt_repository.sh:
#    Ed25519 and RSA-2048 sign a repository that verifies as apt verifies it;
#    RSA-1024, DSA-2048 and an Ed25519 key bound with SHA-1 are refused, with
#    the reason, before anything is made.
# 2. A repository whose signatures apt would refuse fails the verification:
#    InRelease's text changed after signing, and Release.gpg made with SHA-1.
# 3. scripts/release.sh, in a clone of the commit checked out, refuses the
#    RSA-1024 key before it builds anything: no build/, no dist/.
#
# Usage: signing_key_policy_test.sh PROJECT_DIR
set -euo pipefail

project=$(cd "${1:?usage: signing_key_policy_test.sh PROJECT_DIR}" && pwd)
for tool in apt-ftparchive gpg sqv git; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: no $tool here: bash scripts/setup.sh release"
    exit 77
  fi
done
# shellcheck source=../lib/session.sh
source "$(dirname "$0")/../lib/session.sh"
# shellcheck source=../../scripts/lib/apt_signature_policy.sh
source "$project/scripts/lib/apt_signature_policy.sh"

export GNUPGHOME=$work/gnupg
mkdir -m 700 "$GNUPGHOME"
atExit+=("gpgconf --kill all")
epoch=1797456101

# One small package for the repository.
folder=$work/build/quorvane
mkdir -p "$folder/DEBIAN"
printf 'Package: quorvane\nVersion: 1.0.0\nArchitecture: amd64\nMaintainer: Test <test@invalid>\nDescription: a test package\n' \
  >"$folder/DEBIAN/control"
deb=$work/quorvane_1.0.0_amd64.deb
SOURCE_DATE_EPOCH=$epoch dpkg-deb --root-owner-group --build "$folder" "$deb" >/dev/null ||
  fail "dpkg-deb could not build the package"

# makeKey NAME ALGORITHM [GPG OPTION...]: a throwaway signing key whose user
# id's address is NAME@invalid.
makeKey() {
  local name=$1 algorithm=$2
  shift 2
  gpg --batch --passphrase '' "$@" --quick-gen-key "$name <$name@invalid>" "$algorithm" sign 1d \
    >>"$work/gpg.log" 2>&1 || fail "gpg could not make the $algorithm key $name: $(cat "$work/gpg.log")"
}

# 1. What the repository script makes with each key, a row a key:
# NAME|ALGORITHM|EXPECTED (a part of the refusal's reason, or
# "accepted")|GPG OPTIONS.
status=0
while IFS='|' read -r name algorithm expected options; do
  # shellcheck disable=SC2086 # the options are words
  makeKey "$name" "$algorithm" $options
  out=$work/repositories/$name
  if QUORVANE_GPG_KEY=$name@invalid SOURCE_DATE_EPOCH=$epoch \
    bash "$project/scripts/lib/apt_repository.sh" "$out" "$deb" >"$work/$name.log" 2>&1; then
    if [[ $expected != accepted ]]; then
      echo "FAIL: the $algorithm key $name signed a repository; expected the refusal '$expected'" >&2
      status=1
    elif ! aptVerifyRelease "$out/dists/stable" "$out/quorvane.gpg" >"$work/$name.verify"; then
      echo "FAIL: the repository signed by $name does not verify: $(cat "$work/$name.verify")" >&2
      status=1
    fi
  elif [[ $expected == accepted ]]; then
    echo "FAIL: the $algorithm key $name was refused: $(cat "$work/$name.log")" >&2
    status=1
  elif ! grep -q "would refuse" "$work/$name.log" || ! grep -qF "$expected" "$work/$name.log"; then
    echo "FAIL: the $algorithm key $name was refused without the reason '$expected':" \
      "$(cat "$work/$name.log")" >&2
    status=1
  elif [[ -e $out ]]; then
    echo "FAIL: the refused key $name left $out" >&2
    status=1
  fi
done <<'EOF'
ed25519|ed25519|accepted|
rsa2048|rsa2048|accepted|
rsa1024|rsa1024|is RSA of 1024 bits|
dsa2048|dsa2048|is DSA (2048 bits)|
sha1|ed25519|uses the digest algorithm 2|--cert-digest-algo SHA1
EOF
((status == 0)) || exit 1

# 2. Signatures that apt would refuse, on the Ed25519 key's repository.
good=$work/repositories/ed25519/dists/stable
keyring=$work/repositories/ed25519/quorvane.gpg
aptVerifyRelease "$good" "$keyring" >/dev/null || fail "the Ed25519 repository does not verify"
# check CASE CHANGE: the verification fails once CHANGE is made in a copy of
# the repository's dists/stable (the working folder).
check() {
  local case=$1 change=$2
  rm -rf "$work/changed" && cp -a "$good" "$work/changed"
  (cd "$work/changed" && eval "$change")
  if aptVerifyRelease "$work/changed" "$keyring" >"$work/changed.log"; then
    fail "$case verified"
  fi
  echo "refused as apt would, $case: $(head -n 1 "$work/changed.log")"
}
check "InRelease changed after signing" "sed -i 's/^Suite: stable$/Suite: unstable/' InRelease"
check "Release.gpg signed with SHA-1" \
  "gpg --batch --yes --digest-algo SHA1 --local-user ed25519@invalid --armor --detach-sign --output Release.gpg Release 2>/dev/null"

# 3. The release refuses the RSA-1024 key before it builds anything. A
# release is made from a commit, so this runs in a git work tree only (not
# in a source archive); and the release sets up its tools first, so it runs
# only where they are all there already.
if ! git -C "$project" rev-parse --verify --quiet HEAD >/dev/null 2>&1 ||
  ! [[ $(git -C "$project" rev-parse --show-toplevel 2>/dev/null) -ef $project ]]; then
  echo "SKIP: the release's refusal, since $project is not a git work tree (a source archive?)"
  exit 77
fi
missing=$(bash "$project/scripts/setup.sh" --list release | tr ' ' '\n' | grep . |
  while read -r package; do
    dpkg-query -W -f='${db:Status-Status}\n' "$package" 2>/dev/null | grep -qx installed || echo "$package"
  done)
if [[ -n $missing ]]; then
  echo "SKIP: the release's refusal, since release.sh would install: $(echo $missing)"
  exit 77
fi
clone=$work/clone
git clone --quiet --no-checkout "$project" "$clone"
git -C "$clone" checkout --quiet --detach "$(git -C "$project" rev-parse HEAD)"
# A pre-release tree is released only when asked to.
kind=()
# (Read whole first: grep -q would end the pipe early, and version.py's
# broken pipe would fail it under pipefail.)
fields=$(/usr/bin/python3 "$clone/scripts/lib/version.py" "$clone")
if grep -qx 'pre-release yes' <<<"$fields"; then
  kind=(--pre-release)
fi
if (cd "$clone" && QUORVANE_GPG_KEY=rsa1024@invalid bash scripts/release.sh "${kind[@]}") \
  >"$work/release.log" 2>&1; then
  fail "release.sh made a release signed with an RSA-1024 key"
fi
grep -q "is RSA of 1024 bits" "$work/release.log" ||
  fail "release.sh failed, but not with the key's refusal: $(tail -n 20 "$work/release.log")"
[[ ! -e $clone/build && ! -e $clone/dist ]] || fail "release.sh built before it refused the key"
echo "PASS: apt's key policy holds for the repository and the release"
