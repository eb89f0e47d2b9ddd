# The checks that every Debian package of the program passes, whatever its
# architecture: scripts/test-package.sh runs them on the amd64 package it
# installs, scripts/test-package-arm64.sh on the cross-built arm64 package it
# unpacks. Source it after tests/lib/session.sh (fail, work).

# checkLintian PACKAGE [RUNNER...]: Debian's own check, with not one error,
# warning or informational tag (-I) but those that
# packaging/quorvane.lintian-overrides gives reasons for. Among them: the
# hardening tags, and the sections that the package should not ship. RUNNER
# runs another system's lintian (chroot ROOT: PACKAGE is then a path in
# ROOT).
checkLintian() {
  local package=$1
  shift
  "$@" lintian -I --fail-on error,warning,info --tag-display-limit 0 "$package" >"$work/lintian.log" 2>&1 ||
    fail "lintian: $(grep -v 'root privileges' "$work/lintian.log")"
}

# checkDepends PACKAGE: the package asks, through dpkg-shlibdeps, for the Qt
# libraries and the font of its own architecture, and only for run-time
# libraries: nothing that a machine without build tools lacks, all the way
# down the dependency tree, as apt resolves it for that architecture.
checkDepends() {
  local package=$1 depends direct architecture closure buildTools
  depends=$(dpkg-deb -f "$package" Depends)
  [[ $depends == *fonts-dejavu-extra* && $depends == *libqt6widgets6* ]] ||
    fail "Depends: $depends"
  architecture=$(dpkg-deb -f "$package" Architecture)
  direct=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*)//; s/ //g' | grep -v '^$' |
    sed "s/\$/:$architecture/")
  # shellcheck disable=SC2086
  closure=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
    --no-replaces --no-enhances $direct | grep -v '^ ' | sed 's/:.*//' | sort -u)
  buildTools=$(grep -E -- '-dev$|^(gcc|g\+\+|cpp|clang|cmake|ninja-build|make|dpkg-dev|binutils)(-[0-9.]+)?$' \
    <<<"$closure" || true)
  [[ -z $buildTools ]] || fail "the package pulls in build tools: $buildTools"
}

# checkProgram PROGRAM BUILD_DIR: the packaged program looks for libraries
# only where the system keeps them, and carries Debian's hardening: PIE, the
# stack protector, read-only relocations and immediate binding, as
# hardening-check reads them; every source of BUILD_DIR was compiled with
# _FORTIFY_SOURCE.
# Control-flow protection is left out: Debian 12's dpkg-buildflags does not
# give it (docs/security.md).
checkProgram() {
  local program=$1 buildDir=$2 unexpected commands unfortified
  if readelf -d "$program" | grep -E '\((RPATH|RUNPATH)\)'; then
    fail "the packaged program has a RUNPATH or RPATH"
  fi
  hardening-check --verbose --nocfprotection --nofortify "$program" >"$work/hardening.log" 2>&1 ||
    fail "hardening-check: $(cat "$work/hardening.log")"
  cat "$work/hardening.log"
  # Fortify: glibc's headers turn a call into a checked one (__read_chk and
  # the like) only where the compiler cannot prove it safe. The program's one
  # such call, a read() into a buffer of its own size, is proven at compile
  # time; its memcpy, memmove and memset copy into memory whose size is known
  # only at run time, so there is no bound to check them against. So
  # hardening-check finds no protected function, and that answer is accepted
  # only while no unprotected function but these four appears. That the flag
  # reached every compiled source, the build's compile commands show.
  if ! grep -q '^ Fortify Source functions: yes' "$work/hardening.log"; then
    unexpected=$(sed -n 's/^\tunprotected: //p' "$work/hardening.log" |
      grep -vxE 'read|memcpy|memmove|memset' || true)
    [[ -z $unexpected ]] || fail "unfortified calls to: $unexpected"
  fi
  commands=$(grep '"command":' "$buildDir/compile_commands.json")
  unfortified=$(grep -v -- '-D_FORTIFY_SOURCE=' <<<"$commands" || true)
  [[ -n $commands && -z $unfortified ]] || fail "built without _FORTIFY_SOURCE: $unfortified"
}
