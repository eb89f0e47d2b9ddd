# The signing keys of a release, given in the environment and never kept in
# the repository. Source it. An empty variable counts as not given.
#
#   QUORVANE_SIGN_CERT  path of a PEM file: the code-signing certificate first,
#                       then the rest of its chain
#   QUORVANE_SIGN_KEY   path of the certificate's PEM private key, without a
#                       passphrase
#                       Both or neither: with both, the Windows programs get
#                       an Authenticode signature (packaging/windows/sign.sh).
#   QUORVANE_SIGN_TIMESTAMP_URL  optional: the RFC 3161 time-stamping server
#                       that counter-signs each Authenticode signature
#   QUORVANE_GPG_KEY    id or fingerprint of a secret key in the caller's
#                       GNUPGHOME: SHA256SUMS gets a detached OpenPGP
#                       signature, and the apt repository is signed with it;
#                       a key that today's apt would refuse is refused
#                       (apt_signature_policy.sh)
#
# Each check below ends the script with a message when a key is given but
# cannot be used, so that a mistake never turns into an unsigned release.

signingFail() {
  echo "$(basename "$0"): $*" >&2
  exit 1
}

# authenticodeKeysGiven: true when the certificate and its key are both given,
# and usable; false when neither is.
authenticodeKeysGiven() {
  local cert=${QUORVANE_SIGN_CERT:-} key=${QUORVANE_SIGN_KEY:-}
  if [[ -z $cert && -z $key ]]; then
    [[ -z ${QUORVANE_SIGN_TIMESTAMP_URL:-} ]] ||
      signingFail "QUORVANE_SIGN_TIMESTAMP_URL is set, but QUORVANE_SIGN_CERT and QUORVANE_SIGN_KEY are not"
    return 1
  fi
  [[ -n $cert ]] || signingFail "QUORVANE_SIGN_KEY is set, but QUORVANE_SIGN_CERT is not: give both or neither"
  [[ -n $key ]] || signingFail "QUORVANE_SIGN_CERT is set, but QUORVANE_SIGN_KEY is not: give both or neither"
  [[ -f $cert && -r $cert ]] || signingFail "QUORVANE_SIGN_CERT: no readable file '$cert'"
  [[ -f $key && -r $key ]] || signingFail "QUORVANE_SIGN_KEY: no readable file '$key'"
  local certKey privateKey
  certKey=$(openssl x509 -noout -pubkey -in "$cert" 2>/dev/null) ||
    signingFail "QUORVANE_SIGN_CERT: '$cert' does not begin with a PEM certificate"
  # -passin: a key with a passphrase fails here instead of asking for it.
  privateKey=$(openssl pkey -pubout -passin pass: -in "$key" 2>/dev/null) ||
    signingFail "QUORVANE_SIGN_KEY: '$key' is not a PEM private key without a passphrase"
  [[ $certKey == "$privateKey" ]] ||
    signingFail "QUORVANE_SIGN_KEY is not the key of the first certificate in QUORVANE_SIGN_CERT"
}

# shellcheck source=apt_signature_policy.sh
source "$(dirname "${BASH_SOURCE[0]}")/apt_signature_policy.sh"

# gpgKeyGiven: true when QUORVANE_GPG_KEY names a secret key in GNUPGHOME
# whose signatures Debian 13's apt accepts, false when it is not given.
gpgKeyGiven() {
  [[ -n ${QUORVANE_GPG_KEY:-} ]] || return 1
  gpg --batch --list-secret-keys -- "$QUORVANE_GPG_KEY" >/dev/null 2>&1 ||
    signingFail "QUORVANE_GPG_KEY: no secret key '$QUORVANE_GPG_KEY' in ${GNUPGHOME:-~/.gnupg}"
  local refusal
  refusal=$(aptKeyRefusal "$QUORVANE_GPG_KEY")
  [[ -z $refusal ]] || signingFail "QUORVANE_GPG_KEY: Debian 13's apt would refuse what" \
    "'$QUORVANE_GPG_KEY' signs, calling the repository not signed:"$'\n'"$refusal"
}
