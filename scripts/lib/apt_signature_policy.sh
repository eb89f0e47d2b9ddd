# What today's apt accepts of a repository's signatures. Source it.
#
# Debian 13's apt verifies InRelease and Release.gpg with Sequoia's sqv,
# under a policy stricter than Sequoia's own: it rejects DSA keys of any size
# (since 2024), RSA keys below 2048 bits (since 2014), and SHA-1 and SHA-224
# in signatures, the key's own binding signatures included. A repository that
# fails it is "not signed" to apt, and no Debian 13 machine installs from it,
# so a key that fails it is refused before anything is signed with it, and
# the finished repository is verified here as apt verifies it.
#
# Debian 12's sqv applies Sequoia's standard policy only, without Debian 13's
# configuration, so the checks of that configuration are made here on the key
# and on the signature packets themselves.

# aptKeyRefusal KEY: prints why Debian 13's apt would refuse signatures of the
# secret key KEY (an id or fingerprint in GNUPGHOME), a reason a line, and
# prints nothing when it would accept them. The primary key counts whatever
# its capabilities, since it makes the binding signature of every subkey;
# a subkey counts when it can sign and is neither expired nor revoked.
aptKeyRefusal() {
  local key=$1
  gpg --batch --with-colons --list-secret-keys -- "$key" 2>/dev/null | awk -F: '
    $1 == "sec" || ($1 == "ssb" && $12 ~ /s/ && $2 !~ /[er]/) {
      kind = $1 == "sec" ? "the primary key" : "the signing subkey"
      id = kind " " $5
      if ($4 == 17) {
        print id " is DSA (" $3 " bits), which apt does not accept since 2024"
      } else if (($4 == 1 || $4 == 3) && $3 < 2048) {
        print id " is RSA of " $3 " bits; apt accepts 2048 bits or more"
      } else if ($4 == 16 || $4 == 20) {
        print id " is ElGamal, which apt does not accept"
      } else if ($4 != 1 && $4 != 3 && $4 != 19 && $4 != 22) {
        print id " uses the public-key algorithm " $4 ", which apt may not accept"
      }
    }'
  # The binding signatures' digests: the user id's self-signature and each
  # subkey's binding.
  local algorithm
  while read -r algorithm; do
    aptDigestAccepted "$algorithm" ||
      echo "a binding signature of the key uses the digest algorithm $algorithm; apt accepts SHA-256, -384 and -512"
  done < <(gpg --batch --export --export-options export-minimal -- "$key" 2>/dev/null |
    signatureDigests | sort -u)
}

# signatureDigests: the digest algorithm of each signature packet on standard
# input, an OpenPGP number a line (8 SHA-256, 9 SHA-384, 10 SHA-512).
signatureDigests() {
  gpg --batch --list-packets 2>/dev/null | sed -n 's/^[[:space:]]*digest algo \([0-9]*\),.*/\1/p'
}

# aptDigestAccepted NUMBER: true for the digests that apt accepts in a
# signature: SHA-256, SHA-384 and SHA-512.
aptDigestAccepted() {
  [[ $1 == 8 || $1 == 9 || $1 == 10 ]]
}

# aptVerifyRelease DIST KEYRING: verifies DIST/InRelease and DIST/Release.gpg
# with the binary keyring KEYRING as Debian 13's apt does: sqv on the
# signature and the text it signs (apt splits InRelease the same way), and
# every signature's digest. Prints what fails and returns 1; returns 0 when
# both verify.
aptVerifyRelease() {
  local dist=$1 keyring=$2 folder status=0 name algorithm
  folder=$(mktemp -d)
  # InRelease: the signed text is what lies between the header's blank line
  # and the signature, undashed, without the line break before the
  # signature.
  awk '/^-----BEGIN PGP SIGNATURE-----$/ { signature = 1 } signature' "$dist/InRelease" \
    >"$folder/InRelease.sig"
  awk 'header { if ($0 == "") header = 0; next }
    /^-----BEGIN PGP SIGNATURE-----$/ { exit }
    { sub(/^- /, ""); print }' header=1 "$dist/InRelease" | head -c -1 >"$folder/InRelease.txt"
  cp "$dist/Release.gpg" "$folder/Release.gpg.sig"
  cp "$dist/Release" "$folder/Release.gpg.txt"
  for name in InRelease Release.gpg; do
    if ! sqv --keyring "$keyring" "$folder/$name.sig" "$folder/$name.txt" >"$folder/sqv.log" 2>&1; then
      echo "$name does not verify with sqv: $(cat "$folder/sqv.log")"
      status=1
    fi
    while read -r algorithm; do
      if ! aptDigestAccepted "$algorithm"; then
        echo "$name is signed with the digest algorithm $algorithm; apt accepts SHA-256, -384 and -512"
        status=1
      fi
    done < <(signatureDigests <"$folder/$name.sig")
  done
  rm -rf "$folder"
  return "$status"
}
