# QUORVANE_DEBIAN_ARCHITECTURE: the Debian architecture that the build's
# programs are for (amd64, arm64, ...), as dpkg-architecture names the
# compiler's multiarch target. It is the architecture that Debian's hardening
# flags are asked for and that the Debian package is made for; on a cross
# build it is the target's, not this machine's.
include_guard(GLOBAL)

if(NOT CMAKE_LIBRARY_ARCHITECTURE)
  message(FATAL_ERROR "The compiler names no multiarch target, so the build's Debian architecture is unknown")
endif()
find_program(QUORVANE_DPKG_ARCHITECTURE dpkg-architecture REQUIRED)
execute_process(
  COMMAND env -i PATH=$ENV{PATH} ${QUORVANE_DPKG_ARCHITECTURE} --host-type ${CMAKE_LIBRARY_ARCHITECTURE}
          --query DEB_HOST_ARCH
  OUTPUT_VARIABLE QUORVANE_DEBIAN_ARCHITECTURE
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
