#!/usr/bin/env bash
# The core beyond the default build: its whole test suite on the x86 unit's
# arithmetic (with the plain 64-bit integer code), then cross-compiled for
# aarch64 and run under qemu-user. Every build must give the same digits.
# Needs the packages of scripts/setup.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

common=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_WARNINGS_AS_ERRORS=ON
  -DQUORVANE_BUILD_UI=OFF -DQUORVANE_BUILD_BENCHMARKS=OFF)

x87Dir=${QUORVANE_X87_DIR:-build-x87}
cmake -S . -B "$x87Dir" "${common[@]}" -DQUORVANE_X87_EXTENDED=ON -DQUORVANE_PLAIN_INTEGERS=ON
cmake --build "$x87Dir"
ctest --test-dir "$x87Dir" --no-tests=error --output-on-failure -j "$(nproc)"

# GoogleTest for aarch64, built once from Debian's sources.
toolchain=$PWD/cmake/aarch64-linux-gnu.cmake
armDir=$(realpath -m "${QUORVANE_AARCH64_DIR:-build-aarch64}")
gtestDir=$armDir/googletest
if [[ ! -f $gtestDir/install/lib/cmake/GTest/GTestConfig.cmake ]]; then
  cmake -S /usr/src/googletest -B "$gtestDir/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$gtestDir/install"
  cmake --build "$gtestDir/build"
  cmake --install "$gtestDir/build"
fi

cmake -S . -B "$armDir" "${common[@]}" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DGTest_DIR="$gtestDir/install/lib/cmake/GTest"
cmake --build "$armDir"
ctest --test-dir "$armDir" --no-tests=error --output-on-failure -j "$(nproc)"
