# Settings that every target built from our sources gets, and only those:
# targets of other projects built along with ours (GoogleTest for a cross
# build) and Qt's own targets are left alone.
#
# - The compiler warnings, as one INTERFACE target, quorvane_warnings; with
#   QUORVANE_WARNINGS_AS_ERRORS it adds -Werror too.
# - Debian's hardening flags, the INTERFACE target quorvane_hardening
#   (cmake/QuorvaneHardening.cmake), empty without QUORVANE_HARDENING.
# - Qt's code generators (moc, uic, rcc), which qt_standard_project_setup()
#   turns on for every target, stay on only for targets that use Qt.
#
# quorvane_finish_targets() applies them; the top-level CMakeLists.txt calls it
# once, after every folder is added, so that no target is missed.
add_library(quorvane_warnings INTERFACE)
target_compile_options(quorvane_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  $<$<BOOL:${QUORVANE_WARNINGS_AS_ERRORS}>:-Werror>)

include(QuorvaneHardening)

# Sets RESULT to TRUE when TARGET links a Qt library, directly or through
# libraries built here.
function(quorvane_links_qt target result)
  set(linksQt FALSE)
  get_target_property(libraries ${target} LINK_LIBRARIES)
  foreach(library IN LISTS libraries)
    if(library MATCHES "^Qt6::")
      set(linksQt TRUE)
    elseif(TARGET ${library})
      get_target_property(imported ${library} IMPORTED)
      if(NOT imported)
        quorvane_links_qt(${library} linksQt)
      endif()
    endif()
    if(linksQt)
      break()
    endif()
  endforeach()
  set(${result} ${linksQt} PARENT_SCOPE)
endfunction()

# Applies the settings above to every compiled target defined in DIRECTORY and
# in those of its subfolders that lie in our source tree.
function(quorvane_finish_targets directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_link_libraries(${target} PRIVATE quorvane_warnings quorvane_hardening)
      quorvane_links_qt(${target} linksQt)
      if(NOT linksQt)
        set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
      endif()
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${subdirectory}" NORMALIZE ours)
    if(ours)
      quorvane_finish_targets(${subdirectory})
    endif()
  endforeach()
endfunction()
