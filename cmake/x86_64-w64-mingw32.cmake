# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (the POSIX
# threads variant of g++-mingw-w64-x86-64). The C and C++ run-times are
# linked statically, so a program is one .exe that needs only Windows' own
# libraries. Programs built with it run under Wine, also when CTest runs the
# tests (cmake/wine-run.sh gives each a private Wine prefix).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# The protections that Windows expects of a program: a stack protector in
# every function with a local array or a local whose address is taken (its
# run-time, libssp, linked statically like the others); addresses laid out at
# random over the whole 64-bit space (ASLR, high entropy), data never run as
# code (DEP), and the mark that the program needs no compatibility measures on
# a terminal server.
set(CMAKE_C_FLAGS_INIT "-fstack-protector-strong")
set(CMAKE_CXX_FLAGS_INIT "-fstack-protector-strong")
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT
       " -Wl,--dynamicbase -Wl,--high-entropy-va -Wl,--nxcompat -Wl,--tsaware")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)

# Libraries and headers for the target only from its own root and from the
# prefixes given on the command line (such as a GoogleTest built for it).
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
