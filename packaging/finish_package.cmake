# Run by CPack on the installed files before it packs them
# (CPACK_PRE_BUILD_SCRIPTS): what Debian's own helpers do to a package's
# files, and what `cmake --install` alone does not.
# - Every ELF file is stripped as dh_strip strips a program: of its symbols,
#   and of the sections .comment (the compiler's name and version) and .note,
#   which nothing reads at run time.
# - Lintian's overrides, each with its reason, go where dh_lintian puts them.
foreach(variable CPACK_TEMPORARY_INSTALL_DIRECTORY CPACK_PACKAGING_INSTALL_PREFIX
                 CPACK_PACKAGE_NAME CPACK_QUORVANE_STRIP CPACK_QUORVANE_LINTIAN_OVERRIDES
                 CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS)
  if(NOT ${variable})
    message(FATAL_ERROR "finish_package.cmake: ${variable} is not set")
  endif()
endforeach()
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY})

file(GLOB_RECURSE files LIST_DIRECTORIES false "${root}/*")
foreach(file IN LISTS files)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    execute_process(
      COMMAND ${CPACK_QUORVANE_STRIP} --remove-section=.comment --remove-section=.note "${file}"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()

# The folders get the package's folder permissions whatever the umask.
set(share ${root}${CPACK_PACKAGING_INSTALL_PREFIX}/share)
foreach(folder ${share}/lintian ${share}/lintian/overrides)
  file(MAKE_DIRECTORY ${folder})
  file(CHMOD ${folder} PERMISSIONS ${CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
endforeach()
set(overrides ${share}/lintian/overrides/${CPACK_PACKAGE_NAME})
file(COPY_FILE ${CPACK_QUORVANE_LINTIAN_OVERRIDES} ${overrides})
file(CHMOD ${overrides} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
