#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Quorvane
# needs. Safe to run again: packages that are already there are skipped.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build clang-format
  # core tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the core on aarch64: cross compiler, GoogleTest sources and qemu-user
  g++-aarch64-linux-gnu googletest qemu-user
  # desktop program
  qt6-base-dev qt6-base-dev-tools libgl-dev fonts-dejavu-core fonts-dejavu-extra
  # desktop tests: a real X server, a window manager and tools to drive it and
  # look at it (xwd takes screenshots)
  xvfb xauth openbox x11-utils x11-apps xdotool xclip
  # installation and package: the desktop's validators, and what CPack needs
  # to read the program's library dependencies
  desktop-file-utils appstream dpkg-dev file
  # accessibility and Wayland tests: the accessibility bus and a screen
  # reader's library, a session bus, a headless Wayland compositor with Qt's
  # Wayland plug-in, and xrdb to set an X server's resolution
  at-spi2-core python3-pyatspi dbus weston qt6-wayland x11-xserver-utils
  # fuzz targets: clang with libFuzzer and the sanitizer runtimes
  clang-14 libclang-rt-14-dev
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

if [[ $(id -u) -eq 0 ]]; then
  asRoot=()
else
  asRoot=(sudo)
fi

echo "Installing: ${missing[*]}"
"${asRoot[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${asRoot[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
