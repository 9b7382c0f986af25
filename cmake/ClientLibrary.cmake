# Each library sees only its own headers and those of the libraries it links (transitively): its
# include root is a folder of the build tree holding one link, <root>/<path under src> -> its source
# folder, so `#include "update/X.h"` resolves only in targets that link `update`.
function(client_include_root name out)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  get_filename_component(parent ${root}/${rel} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT IS_SYMLINK ${root}/${rel})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${rel} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# client_library(NAME folder-target DEPS ...): one static library per source folder, from every
# .cpp/.c file in it (subfolders included), so adding a file needs no CMake edit. DEPS are the
# libraries its code includes.
function(client_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  client_include_root(${name} root)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${root})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${root})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  set_property(TARGET ${name} PROPERTY CLIENT_INCLUDE_ROOT ${root})
endfunction()

# client_headers(TARGET LIB...): TARGET sees LIB's own headers without linking it (for targets that
# compile one of LIB's self-contained sources themselves).
function(client_headers target)
  foreach(lib ${ARGN})
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:${lib},CLIENT_INCLUDE_ROOT>)
  endforeach()
endfunction()

# client_test(NAME folder DEPS ...): one GoogleTest executable per test folder; DEPS are that
# folder's library and the ones below it that the tests include.
function(client_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} testsupport GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "CLIENT_SOURCE_DIR=${CMAKE_SOURCE_DIR};CLIENT_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()
