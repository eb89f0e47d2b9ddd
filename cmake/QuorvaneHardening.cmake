# Debian's hardening, as one INTERFACE target, quorvane_hardening: with
# QUORVANE_HARDENING it carries the compiler and linker flags that Debian's
# own packages get from dpkg-buildflags with
# DEB_BUILD_MAINT_OPTIONS=hardening=+all (on Debian 12: the stack protector,
# _FORTIFY_SOURCE, format-security, PIE, -z relro and -z now); without it, it
# carries nothing. The flags are asked of dpkg-buildflags at configure time,
# so that the build follows Debian's choice on the machine that builds it.
#
# Only the hardening part of dpkg-buildflags' answer is taken. Each variable
# (CPPFLAGS, CXXFLAGS, LDFLAGS) is asked for twice, with every hardening
# feature on and with every one off; the flags that only the first answer
# holds are the hardening flags. The rest of the answer is left out:
# - -O2 and -g: the build type chooses the optimisation and the debug
#   information, so that the core is compiled as it is measured and tested;
# - -ffile-prefix-map=FOLDER=.: a build folder in a flag; no path of the
#   build may reach any file, and the shipped program carries no debug
#   information that it would map;
# - -Wdate-time: a check of reproducibility that the release test makes on
#   the whole release instead.
# A protection that the compiler gives by default (PIE with Debian's gcc)
# comes as no flag; hardening=-all turns it off with a flag of its own,
# which the comparison leaves out, so it stays on.
#
# The flags are those of the architecture the build is for
# (QUORVANE_DEBIAN_ARCHITECTURE, cmake/QuorvaneDebianArchitecture.cmake): on a
# cross build, the target's, as dpkg-buildflags gives them with DEB_HOST_ARCH.
#
# dpkg-buildflags runs with PATH, DEB_HOST_ARCH and DEB_BUILD_MAINT_OPTIONS
# alone in its environment: no DEB_*FLAGS_* variable or user configuration of
# whoever builds changes what a release is built with.
#
# The flags are kept apart from the core's floating-point flags, which sit on
# quorvane_calc (calc/CMakeLists.txt); none of them touches floating point.
add_library(quorvane_hardening INTERFACE)

if(QUORVANE_HARDENING)
  include(QuorvaneDebianArchitecture)
  find_program(QUORVANE_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)

  # Sets RESULT to the flags of dpkg-buildflags' VARIABLE under the
  # hardening setting SETTING (+all or -all), as a list.
  function(quorvane_dpkg_buildflags variable setting result)
    execute_process(
      COMMAND env -i PATH=$ENV{PATH} DEB_HOST_ARCH=${QUORVANE_DEBIAN_ARCHITECTURE}
              DEB_BUILD_MAINT_OPTIONS=hardening=${setting}
              ${QUORVANE_DPKG_BUILDFLAGS} --get ${variable}
      OUTPUT_VARIABLE flags
      OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(${result} ${flags} PARENT_SCOPE)
  endfunction()

  foreach(variable CPPFLAGS CXXFLAGS LDFLAGS)
    quorvane_dpkg_buildflags(${variable} +all hardened)
    quorvane_dpkg_buildflags(${variable} -all plain)
    if(plain)
      list(REMOVE_ITEM hardened ${plain})
    endif()
    set(hardening${variable} ${hardened})
    list(JOIN hardened " " hardenedText)
    message(STATUS "Debian's hardening flags for ${QUORVANE_DEBIAN_ARCHITECTURE}, ${variable}: ${hardenedText}")
  endforeach()
  if(NOT hardeningCXXFLAGS OR NOT hardeningLDFLAGS)
    message(FATAL_ERROR "dpkg-buildflags gave no hardening flags for the compiler or the linker")
  endif()

  target_compile_options(quorvane_hardening INTERFACE ${hardeningCPPFLAGS} ${hardeningCXXFLAGS})
  target_link_options(quorvane_hardening INTERFACE ${hardeningLDFLAGS})
endif()
