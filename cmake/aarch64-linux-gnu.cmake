# Cross-compiles for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu;
# programs built with it run under qemu-user, also when CTest runs the tests.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The programs load the cross root's C and C++ libraries, the ones they were
# linked against and the ones that match its dynamic loader. Without the
# library path, the loader would follow the machine's own library cache,
# which lists Debian's arm64 packages where they are installed beside the
# machine's (multiarch): a C library of another build than the loader's, with
# which threaded programs hang.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu -E
                                  LD_LIBRARY_PATH=/usr/aarch64-linux-gnu/lib)

# Libraries and headers for the target only from its own root and from the
# prefixes given on the command line (such as a GoogleTest built for it).
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
