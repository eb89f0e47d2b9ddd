# The version every file of the build carries, QUORVANE_VERSION, as
# scripts/lib/version.py names the tree: the release in project(), or,
# where CMakeLists.txt sets QUORVANE_PRE_RELEASE ON, the pre-release of it
# named after the commit. Also:
#   QUORVANE_WINDOWS_VERSION  the four numbers of Windows' version resources
#   QUORVANE_COMMIT_TIME      the commit's time in seconds since 1970, when known
# A tree that names a release RELEASES records from another commit stops
# here. CMake runs again when another commit is checked out, so that no build
# carries the version of the commit before.
find_program(QUORVANE_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(versionScript ${PROJECT_SOURCE_DIR}/scripts/lib/version.py)
execute_process(
  COMMAND ${QUORVANE_DEBIAN_PYTHON} ${versionScript} ${PROJECT_SOURCE_DIR}
  OUTPUT_VARIABLE versionFields
  ERROR_VARIABLE versionError
  RESULT_VARIABLE versionResult)
if(NOT versionResult EQUAL 0)
  message(FATAL_ERROR "${versionError}")
endif()

# quorvaneVersionField(NAME VARIABLE): the value of version.py's field NAME,
# empty where it printed none.
function(quorvaneVersionField name variable)
  set(value "")
  if(versionFields MATCHES "(^|\n)${name} ([^\n]*)")
    set(value "${CMAKE_MATCH_2}")
  endif()
  set(${variable} "${value}" PARENT_SCOPE)
endfunction()

quorvaneVersionField(version QUORVANE_VERSION)
quorvaneVersionField(windows QUORVANE_WINDOWS_VERSION)
quorvaneVersionField(time QUORVANE_COMMIT_TIME)
quorvaneVersionField(release versionRelease)
quorvaneVersionField(pre-release versionPreRelease)
# version.py reads CMakeLists.txt's text; it must read what CMake does.
if(QUORVANE_PRE_RELEASE)
  set(preRelease yes)
else()
  set(preRelease no)
endif()
if(NOT versionRelease STREQUAL PROJECT_VERSION OR NOT versionPreRelease STREQUAL preRelease)
  message(FATAL_ERROR "scripts/lib/version.py reads CMakeLists.txt as ${versionRelease}, pre-release: "
                      "${versionPreRelease}; CMake as ${PROJECT_VERSION}, pre-release: ${preRelease}. "
                      "Write the version as project(Quorvane VERSION X.Y.Z ...) and a pre-release's "
                      "marker as the line set(QUORVANE_PRE_RELEASE ON).")
endif()

string(REGEX MATCHALL "(^|\n)watch [^\n]*" gitFiles "${versionFields}")
list(TRANSFORM gitFiles REPLACE "^\n?watch " "")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${gitFiles} ${versionScript}
             ${PROJECT_SOURCE_DIR}/scripts/lib/releases.py ${PROJECT_SOURCE_DIR}/RELEASES
             ${PROJECT_SOURCE_DIR}/cmake/commit.txt)

# The version, for the scripts that name a release's files after it.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/version.txt CONTENT "${QUORVANE_VERSION}\n")
