# Cross-compiles for 64-bit ARM Linux against Debian's arm64 packages
# installed beside this machine's own (multiarch: dpkg --add-architecture
# arm64, then qt6-base-dev:arm64 and the like; scripts/setup.sh arm64). The
# compiler is the one of aarch64-linux-gnu.cmake; the target's libraries and
# headers are those of the machine's root, under its aarch64-linux-gnu
# folders, which the compiler and CMake search by the target's multiarch name.
include(${CMAKE_CURRENT_LIST_DIR}/aarch64-linux-gnu.cmake)

set(CMAKE_FIND_ROOT_PATH /)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)

# Qt's code generators (moc, uic, rcc) are this machine's: those of the
# amd64 Qt tools, whose CMake files lie under the host's own multiarch folder.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
