# Debian roots of other releases and architectures, made with debootstrap in
# folders of their own, for the tests that install and run the package there
# (scripts/test-debian-roots.sh). Source it after session.sh (fail, work,
# atExit).

# debianMirror: the Debian mirror that this machine's apt uses, read from
# its sources (one-line and deb822 forms): the first URI of a source that
# names this machine's release; deb.debian.org where none does.
debianMirror() {
  local codename files
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  files=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources)
  awk -v codename="$codename" '
    # One-line form: deb [OPTIONS] URI SUITE COMPONENT...
    $1 == "deb" {
      i = 2
      if ($i ~ /^\[/) while ($i !~ /\]$/) i++
      if ($i ~ /^\[/ || $i ~ /\]$/) i++
      if ($(i + 1) == codename) { print $i; exit }
    }
    # deb822 form: a stanza of fields, which may come in any order.
    /^URIs:/ { uri = $2 }
    /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == codename) suite = 1 }
    /^[ \t]*$/ { if (uri != "" && suite) { print uri; exit } uri = ""; suite = 0 }
    END { if (uri != "" && suite) print uri }' "${files[@]}" 2>/dev/null | head -n1 |
    grep . || echo http://deb.debian.org/debian
}

# unmountUnder FOLDER: every mount at or below FOLDER, deepest first, taken
# off at once (lazily: a process still inside cannot hold it), so that
# removing FOLDER never reaches into the machine's own /proc or /dev. The
# roots' own mounts live in namespaces of their own (inRoot); this is for
# one that a tool or a person left in the machine's.
unmountUnder() {
  local folder mounts mount
  folder=$(realpath -m "$1")
  mapfile -t mounts < <(awk -v folder="$folder" '$5 == folder || index($5, folder "/") == 1 { print $5 }' \
    /proc/self/mountinfo | sort -r)
  for mount in "${mounts[@]}"; do
    umount -l "$mount"
  done
  ! awk -v folder="$folder" '$5 == folder || index($5, folder "/") == 1 { found = 1 } END { exit !found }' \
    /proc/self/mountinfo
}

# removeRoot FOLDER: the root gone, once nothing is mounted in it; never
# across into another file system.
removeRoot() {
  unmountUnder "$1" || fail "$1 still has mounts"
  rm -rf --one-file-system "$1"
}

# makeRoot SUITE ARCHITECTURE FOLDER CACHE [PACKAGE...]: a minimal root
# (debootstrap's minbase: essential packages and apt) of Debian's SUITE for
# ARCHITECTURE in FOLDER, from this machine's mirror, its Release files
# checked against Debian's archive keys, with PACKAGEs besides. The
# downloaded packages are kept in CACHE for the next run. The root's dpkg
# syncs no file it writes (it is thrown away at the end): on a busy machine
# that halves the time of every installation.
# For this machine's own architecture the root is finished (debootstrap's
# second stage, in the root); for another one, whose programs this kernel
# cannot start without an emulator registered with it (binfmt_misc), only
# the first stage is made: the packages checked and unpacked, not configured.
makeRoot() {
  local suite=$1 architecture=$2 folder=$3 cache=$4 include=()
  shift 4
    (($# == 0)) || include=(--include="$(IFS=,; echo "$*")")
  mkdir -p "$cache"
  debootstrap --foreign --variant=minbase --arch="$architecture" "${include[@]}" \
    --keyring=/usr/share/keyrings/debian-archive-keyring.gpg --cache-dir="$(realpath "$cache")" \
    "$suite" "$folder" "$(debianMirror)" /usr/share/debootstrap/scripts/sid \
    >"$work/debootstrap-$suite-$architecture.log" 2>&1 ||
    fail "debootstrap $suite $architecture (first stage)"
  mkdir -p "$folder/etc/dpkg/dpkg.cfg.d"
  echo force-unsafe-io >"$folder/etc/dpkg/dpkg.cfg.d/unsafe-io"
  [[ $architecture == "$(dpkg --print-architecture)" ]] || return 0
  # The second stage mounts /proc and /sys in the root: in a mount namespace
  # of its own, which takes them along when it ends.
  unshare --mount chroot "$folder" /debootstrap/debootstrap --second-stage \
    >>"$work/debootstrap-$suite-$architecture.log" 2>&1 || fail "debootstrap $suite (second stage)"
}

# inRoot FOLDER COMMAND...: COMMAND run in the root FOLDER, with the root's
# /proc mounted (the program reads its own path there, apt and dpkg their
# processes) in a mount namespace of the command's own, which ends with it:
# however the command ends, no mount is left behind. The X server is reached
# through its abstract socket, which needs no folder of the machine's. It
# execs all the way, so the command keeps this process's id and signals.
# shellcheck disable=SC2016
inRootScript='mount -t proc proc "$0/proc" && exec chroot "$0" "$@"'
inRoot() {
  local folder=$1
  shift
  unshare --mount sh -c "$inRootScript" "$folder" "$@"
}

# readmeAptSteps README: the shell commands with which the README installs
# the package from the apt repository: the code blocks (fenced or indented)
# in the section of aptHeading, from the first that names the repository's
# address to the one that runs "apt install quorvane".
aptHeading='^#+ +Get Quorvane$'
readmeAptSteps() {
  awk -v heading="$aptHeading" '
    function flush() {
      if (block != "" && !done) {
        if (block ~ /quorvane\.github\.io\/apt\//) taking = 1
        if (taking) printf "%s", block
        if (taking && block ~ /apt install quorvane/) done = 1
      }
      block = ""
    }
    /^```/ { if (fenced) { fenced = 0; flush() } else if (inside) fenced = 1; next }
    fenced { block = block $0 "\n"; next }
    /^#+ / {
      flush()
      level = index($0, " ") - 1
      if (inside && level <= insideLevel) exit
      if ($0 ~ heading) { inside = 1; insideLevel = level }
      next
    }
    inside && /^    / { block = block substr($0, 5) "\n"; next }
    inside && /^[ \t]*$/ { next }
    { flush() }
    END { flush() }' "$1"
}
