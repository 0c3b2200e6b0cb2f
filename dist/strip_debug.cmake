# Run by CPack on the package's staging tree: programs and libraries lose their debugging
# information but keep their symbols, so a crash report still names the functions.
file(GLOB_RECURSE _files LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(_file IN LISTS _files)
  if(NOT IS_SYMLINK "${_file}")
    file(READ "${_file}" _magic LIMIT 4 HEX)
    if(_magic STREQUAL "7f454c46")
      execute_process(COMMAND "${CPACK_ZV_STRIP}" --strip-debug "${_file}" RESULT_VARIABLE _failed)
      if(_failed)
        message(FATAL_ERROR "cannot strip ${_file}")
      endif()
    endif()
  endif()
endforeach()
