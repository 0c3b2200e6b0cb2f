# zv_add_library(NAME DIR [DEPS ...] [PRIVATE_DEPS ...] [EXCLUDE file.cpp ...]): one static
# library per subsystem, built from every .cpp in DIR and its subfolders but the EXCLUDE ones
# (built into a library of their own). Headers are included as "subsystem/file.h" (or
# "subsystem/folder/file.h") from src/. DEPS are the libraries whose headers this one's headers
# include; PRIVATE_DEPS only its sources use.
function(zv_add_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  # entry.cpp holds a program's main function; it belongs to the executable, not the library.
  list(FILTER _srcs EXCLUDE REGEX "/entry\\.cpp$")
  foreach(_excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM _srcs ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${_excluded})
  endforeach()
  if(NOT _srcs)
    # A subsystem with headers only so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS} zv_warnings)
endfunction()

# zv_add_test(NAME DIR [DEPS ...] [LOCK resource] [ENV VAR=value ...]): one GoogleTest program
# from every .cpp in DIR and its subfolders; with LOCK its tests never run at the same time as
# each other; ENV sets environment variables for its tests.
function(zv_add_test name dir)
  cmake_parse_arguments(ARG "" "LOCK" "DEPS;ENV" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} zv_test_support GTest::gtest zv_warnings)
  set(_props "")
  if(ARG_LOCK)
    list(APPEND _props RESOURCE_LOCK ${ARG_LOCK})
  endif()
  if(ARG_ENV)
    list(APPEND _props ENVIRONMENT "${ARG_ENV}")
  endif()
  if(_props)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${_props})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
