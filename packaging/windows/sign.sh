#!/usr/bin/env bash
# Signs a Windows program with Authenticode through osslsigncode, with the
# certificate and key that the environment names (QUORVANE_SIGN_CERT,
# QUORVANE_SIGN_KEY; see scripts/lib/signing_keys.sh):
#
#   sign.sh PROGRAM [SIGNED]
#
# writes the signed program to SIGNED, or replaces PROGRAM with it (as
# makensis's !finalize and !uninstfinalize ask).
#
# The signature is SHA-256 and records SOURCE_DATE_EPOCH, when it is set, as
# its signing time. An RSA key's signature (PKCS#1 v1.5) is deterministic,
# so the same program signed with the same RSA key gives the same bytes. With
# QUORVANE_SIGN_TIMESTAMP_URL, a time-stamping server counter-signs it with
# the real time, and the bytes differ from signing to signing.
set -euo pipefail

usage='usage: sign.sh PROGRAM [SIGNED]'
program=${1:?$usage}
signed=${2:-$1}
# shellcheck source=../../scripts/lib/signing_keys.sh
source "$(dirname "$0")/../../scripts/lib/signing_keys.sh"
authenticodeKeysGiven || signingFail "QUORVANE_SIGN_CERT and QUORVANE_SIGN_KEY are not set"

options=(-certs "$QUORVANE_SIGN_CERT" -key "$QUORVANE_SIGN_KEY" -h sha256 -n Quorvane)
if [[ -n ${SOURCE_DATE_EPOCH:-} ]]; then
  options+=(-time "$SOURCE_DATE_EPOCH")
fi
if [[ -n ${QUORVANE_SIGN_TIMESTAMP_URL:-} ]]; then
  options+=(-ts "$QUORVANE_SIGN_TIMESTAMP_URL")
fi
# osslsigncode writes a new file; the signed one takes the program's place
# only once it is whole.
folder=$(mktemp -d "$signed.XXXXXX")
trap 'rm -rf "$folder"' EXIT
temporary=$folder/signed.exe
if ! output=$(osslsigncode sign "${options[@]}" -in "$program" -out "$temporary" 2>&1); then
  echo "$output" >&2
  echo "sign.sh: osslsigncode could not sign $program" >&2
  exit 1
fi
chmod --reference="$program" "$temporary"
mv "$temporary" "$signed"
