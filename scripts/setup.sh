#!/usr/bin/env bash
# Installs the Debian packages that a task needs, by group. Safe to run again:
# packages that are already there are skipped. While another process holds
# apt's locks (unattended upgrades on a fresh machine), it waits.
#
#   bash scripts/setup.sh [--list] [GROUP...]   (default: test, everything)
#
# Groups:
#   build     the compiler, CMake and Ninja, and git and Python, which name
#             the build's version after its commit
#   run       build, and what the program needs: Qt 6, its Wayland plug-in,
#             the window's font
#   dev       run, and what the dev preset builds: GoogleTest, Google
#             Benchmark, clang-format
#   ui-tests  a virtual X server, a window manager and tools to drive it
#   desktop   the desktop's validators, the accessibility bus, a session bus,
#             a headless Wayland compositor
#   package   what CPack needs to make the Debian package, and lintian to
#             check it
#   portable  build, and the aarch64 cross compiler, GoogleTest's sources and
#             qemu-user
#   arm64     run, package, portable, ui-tests and desktop, and Debian's
#             arm64 Qt 6 with its Wayland plug-in beside the machine's own
#             (multiarch; the architecture is added to dpkg): the arm64
#             package, cross-built, and its program's tests under qemu-user
#   fuzz      build, and clang 14 with libFuzzer and the sanitizer run-times
#   windows   build and ui-tests, and MinGW-w64, NSIS and Wine: the Windows
#             program, its installer and their tests
#   web       build and ui-tests, and Emscripten with Node.js, GoogleTest's
#             sources, the three browser engines (Chromium, Firefox ESR and
#             WebKitGTK with their drivers), Debian's Python with selenium
#             and a WebSocket client, and nginx (its service neither started
#             nor enabled): the page, its tests and its benchmark; then npm's
#             packages of the page's tests (axe-core, the version that
#             tests/web/axe/package-lock.json pins), with npm ci
#   release   run, package, arm64, windows and web, and git: everything
#             scripts/release.sh makes, the apt repository included; Debian's
#             diffoscope and pefile for its test, which compares two builds
#             and reads the Windows versions
#   roots     package, arm64 and ui-tests, and debootstrap with Debian's
#             archive keys, gpg and apt-utils: scripts/test-debian-roots.sh,
#             which installs the packages into fresh Debian roots from a
#             signed apt repository of its own and runs them there
#   test      all of the above: everything scripts/test.sh runs
#
# --list prints the packages of the groups instead of installing them.
set -euo pipefail

packages=()
# Whether the page's tests' npm packages are wanted (the web group).
npmPackages=false
addGroup() {
  case $1 in
    build)
      packages+=(g++ cmake ninja-build git python3)
      ;;
    run)
      addGroup build
      # Qt 6 Widgets with its build tools (moc, uic) and the OpenGL headers its
      # CMake files ask for; Qt's Wayland plug-in; the window's font, DejaVu
      # Sans Condensed, which is in the "extra" set
      packages+=(qt6-base-dev qt6-base-dev-tools libgl-dev qt6-wayland fonts-dejavu-core
        fonts-dejavu-extra)
      ;;
    dev)
      addGroup run
      packages+=(libgtest-dev libgmock-dev libbenchmark-dev clang-format)
      ;;
    ui-tests)
      packages+=(xvfb xauth openbox x11-utils x11-apps xdotool xclip)
      ;;
    desktop)
      # the validators of desktop entries and metainfo; the accessibility bus
      # and a screen reader's library, a session bus, a headless Wayland
      # compositor with Qt's Wayland plug-in, and xrdb to set an X server's
      # resolution
      packages+=(desktop-file-utils appstream at-spi2-core python3-pyatspi dbus weston qt6-wayland
        x11-xserver-utils)
      ;;
    package)
      # dpkg-shlibdeps reads the program's library dependencies and
      # dpkg-buildflags gives Debian's hardening flags; lintian is Debian's
      # own check of a package, and hardening-check (devscripts) reads the
      # protections of the installed program
      packages+=(dpkg-dev file lintian devscripts)
      ;;
    portable)
      addGroup build
      packages+=(g++-aarch64-linux-gnu googletest qemu-user)
      ;;
    arm64)
      # Qt 6 Widgets and the OpenGL headers its CMake files ask for, as
      # arm64 packages installed beside the amd64 ones: the compiler and
      # the linker take them from the aarch64-linux-gnu folders, and
      # dpkg-shlibdeps reads their symbols files; the build runs the host's
      # Qt tools (run) and the icon exporter under qemu-user (portable).
      # Qt's arm64 Wayland plug-in, for the program's test under weston
      local group
      for group in run package portable ui-tests desktop; do
        addGroup "$group"
      done
      packages+=(qt6-base-dev:arm64 libgl-dev:arm64 qt6-wayland:arm64)
      ;;
    fuzz)
      addGroup build
      packages+=(clang-14 libclang-rt-14-dev)
      ;;
    windows)
      # MinGW-w64 for 64-bit Windows, GoogleTest's sources to build for it,
      # Python for the window's design table and icon, NSIS for the
      # installer; Wine with its fonts (MS Sans Serif, the design's font) to
      # run the tests, on the virtual X server of ui-tests; Debian's pefile
      # for Debian's Python to read the program's and the installer's PE
      # header, import table and manifest
      addGroup build
      addGroup ui-tests
      packages+=(g++-mingw-w64-x86-64-posix googletest python3 nsis wine wine64 fonts-wine
        python3-pefile)
      ;;
    web)
      # Emscripten (its JavaScript optimiser needs acorn) and Debian's
      # Node.js to run the core's tests; the three engines the page is tested
      # in: Chromium with chromedriver, Firefox ESR (driven over WebDriver
      # BiDi with Debian's WebSocket client) and WebKitGTK with its
      # WebDriver, whose MiniBrowser runs on the virtual X server of
      # ui-tests; the locale sources to build a German locale privately;
      # selenium for Debian's own Python to drive the page, and its imaging
      # library to read the page's screenshots; nginx, which the hosting test
      # starts as a process of its own (its system service stays off); gpg,
      # which signs the small release that the site's tests publish
      addGroup build
      addGroup ui-tests
      packages+=(emscripten node-acorn nodejs googletest chromium chromium-driver firefox-esr
        webkit2gtk-driver locales python3 python3-selenium python3-websocket python3-pil nginx
        gpg)
      npmPackages=true
      ;;
    release)
      # the source archive from git; the minimal diffoscope (without its
      # many optional helpers) to show how two builds differ, and Debian's
      # pefile for Debian's Python to read a Windows version resource;
      # osslsigncode, gpg and openssl to sign a release when keys are given,
      # and to make throwaway keys in its test; apt-ftparchive (apt-utils) to
      # make the apt repository, gpgv to check its signatures as Debian 12's
      # apt does and sqv as Debian 13's does, and curl to fetch its source
      # file and key in the apt upgrade test as a user does
      local group
      for group in run package arm64 windows web; do
        addGroup "$group"
      done
      packages+=(git diffoscope-minimal python3-pefile osslsigncode gnupg gpgv openssl apt-utils
        sqv curl)
      ;;
    roots)
      # debootstrap makes the roots from the mirror that this machine's apt
      # uses and checks the mirror's signatures with Debian's archive keys;
      # gpg and apt-ftparchive (apt-utils) make and sign the test's
      # repository, Python serves it; qemu-user (portable, in arm64) runs the
      # arm64 root's programs
      local group
      for group in package arm64 ui-tests; do
        addGroup "$group"
      done
      packages+=(debootstrap debian-archive-keyring gnupg apt-utils python3)
      ;;
    test)
      local group
      for group in dev ui-tests desktop package portable arm64 fuzz windows web release roots; do
        addGroup "$group"
      done
      ;;
    *)
      echo "setup.sh: unknown group '$1'" >&2
      exit 2
      ;;
  esac
}

list=false
if [[ ${1:-} == --list ]]; then
  list=true
  shift
fi
groups=("$@")
((${#groups[@]} > 0)) || groups=(test)
for group in "${groups[@]}"; do
  addGroup "$group"
done
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | sort -u)

if $list; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

# npm comes with a Node.js of its own where the machine has one; Debian's
# Node.js needs Debian's npm beside it.
if $npmPackages && ! command -v npm >/dev/null; then
  missing+=(npm)
fi

# The page's tests' npm packages, exactly as the lock file has them, in
# tests/web/axe/node_modules; again only when the lock file is newer than
# what npm last installed there. After the Debian packages, npm among them.
installNpmPackages() {
  if $npmPackages; then
    local axe
    axe=$(dirname "$0")/../tests/web/axe
    if [[ ! $axe/node_modules/.package-lock.json -nt $axe/package-lock.json ]]; then
      (cd "$axe" && npm ci --ignore-scripts --no-audit --no-fund)
    fi
  fi
}

if ((${#missing[@]} == 0)); then
  installNpmPackages
  exit 0
fi

# shellcheck source=lib/package_manager.sh
source "$(dirname "$0")/lib/package_manager.sh"
useRoot
# A package of another architecture (NAME:ARCH) needs that architecture known
# to dpkg before apt-get update fetches its package lists.
mapfile -t foreign < <(printf '%s\n' "${missing[@]}" | sed -n 's/^[^:]*://p' | sort -u)
for architecture in "${foreign[@]}"; do
  if ! dpkg --print-foreign-architectures | grep -qx "$architecture"; then
    "${asRoot[@]}" dpkg --add-architecture "$architecture"
  fi
done
echo "Installing: ${missing[*]}"
aptGet update -q

# nginx is for the hosting test, which starts it as a process of its own on a
# port of its own: its system service must not start as it installs, nor at
# boot, where it would take port 80. Where no policy-rc.d decides (containers
# often have one that denies every start), one that denies nginx alone stands
# in for the installation; the service is disabled after it.
newNginx=false
if [[ " ${missing[*]} " == *" nginx "* ]]; then
  newNginx=true
fi
policy=/usr/sbin/policy-rc.d
ownPolicy=false
if $newNginx && [[ ! -e $policy ]]; then
  ownPolicy=true
  trap '"${asRoot[@]}" rm -f "$policy"' EXIT
  "${asRoot[@]}" tee "$policy" >/dev/null <<'POLICY'
#!/bin/sh
# setup.sh: nginx does not start while it installs.
# Called as policy-rc.d [--quiet] SERVICE ACTIONS [RUNLEVEL].
[ "$1" = --quiet ] && shift
[ "$1" = nginx ] && exit 101
exit 0
POLICY
  "${asRoot[@]}" chmod 755 "$policy"
fi
aptGet install -y -q --no-install-recommends "${missing[@]}"
if $newNginx; then
  "${asRoot[@]}" update-rc.d nginx disable
fi
if $ownPolicy; then
  "${asRoot[@]}" rm -f "$policy"
  trap - EXIT
fi

installNpmPackages
