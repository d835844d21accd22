# One static library per source folder: vantorel_library(NAME SOURCES... [DEPS ...])
function(vantorel_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# Definitions that name places of this clone or build (the face models, the
# photos, the programs under test), put on the sources that read them only:
# on a whole target they would carry the clone's path into every object's
# command line, and the compiler cache could reuse none of that target's
# objects in another clone.
#   vantorel_source_definitions(SOURCES file... DEFINITIONS NAME=value...)
function(vantorel_source_definitions)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEFINITIONS" ${ARGN})
  set_property(SOURCE ${ARG_SOURCES} APPEND PROPERTY COMPILE_DEFINITIONS ${ARG_DEFINITIONS})
endfunction()

# The sanitizer build of a test executable: its own code unoptimised, which
# compiles in half the time and keeps every check the sanitizers put in (the
# code under test stays at -O1), and GoogleTest's headers precompiled once for
# all of them. The optimised build reads the headers itself: GCC 12 warns
# falsely (-Warray-bounds in std::string) in test bodies with them precompiled.
function(vantorel_sanitized_test target)
  target_compile_options(${target} PRIVATE -O0)
  if(NOT TARGET vantorel_gtest_headers)
    add_library(vantorel_gtest_headers OBJECT ${PROJECT_SOURCE_DIR}/tests/support/GTestHeaders.cpp)
    target_link_libraries(vantorel_gtest_headers PRIVATE GTest::gtest)
    target_compile_options(vantorel_gtest_headers PRIVATE -O0)
    target_precompile_headers(vantorel_gtest_headers PRIVATE <gtest/gtest.h>)
  endif()
  target_precompile_headers(${target} REUSE_FROM vantorel_gtest_headers)
endfunction()

# One GoogleTest executable registered with CTest, a test each:
# vantorel_test(NAME SOURCES... [DEPS ...] [LABELS ...] [LISTED filter]
#               [SUITES suite...] [COST seconds])
# LISTED is a --gtest_filter for the tests CTest lists; the others run only
# through entries of their own (those that need a PostgreSQL server).
# SUITES run as one CTest entry each, in one process, so that what their
# tests share (the face nets, the photos described with them) is made once.
# COST is the run time the entries are expected to take under the sanitizers:
# CTest starts the long ones first, also in a fresh build without timings.
function(vantorel_test name)
  cmake_parse_arguments(ARG "" "LISTED;COST" "SOURCES;DEPS;LABELS;SUITES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  if(VANTOREL_SANITIZE)
    vantorel_sanitized_test(${name})
  endif()
  if(NOT ARG_LISTED)
    set(ARG_LISTED "*")
  endif()
  if(NOT ARG_COST)
    set(ARG_COST 0)
  endif()
  foreach(suite IN LISTS ARG_SUITES)
    # Everything after the filter's first '-' is left out.
    string(FIND "${ARG_LISTED}" "-" dash)
    if(dash EQUAL -1)
      string(APPEND ARG_LISTED ":-${suite}.*")
    else()
      string(APPEND ARG_LISTED ":${suite}.*")
    endif()
    add_test(NAME ${name}_${suite} COMMAND ${name} --gtest_filter=${suite}.*)
    # A suite renamed in the sources must not pass by running nothing.
    set_tests_properties(${name}_${suite} PROPERTIES LABELS "${ARG_LABELS}" COST ${ARG_COST}
      FAIL_REGULAR_EXPRESSION "\\] 0 tests from")
  endforeach()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${ARG_LISTED}"
    PROPERTIES LABELS "${ARG_LABELS}" COST ${ARG_COST})
endfunction()

# An interface target for pkg-config modules: vantorel_pkg_target(NAME module...).
# Only their include folders and libraries: the -pthread that GLib's flags
# carry would define _REENTRANT, and the tests' precompiled GoogleTest
# headers, made without it, could not be used.
function(vantorel_pkg_target name)
  pkg_check_modules(${name}_PKG REQUIRED ${ARGN})
  add_library(${name} INTERFACE)
  target_include_directories(${name} SYSTEM INTERFACE ${${name}_PKG_INCLUDE_DIRS})
  target_link_libraries(${name} INTERFACE ${${name}_PKG_LINK_LIBRARIES} Threads::Threads)
endfunction()

# In the sanitizer build, the program records allocations with their whole
# stacks: GLib has no frame pointers, and the suppressions of its deliberate
# leaks must see past its g_malloc. For programs that start GStreamer.
function(vantorel_whole_leak_stacks target)
  if(VANTOREL_SANITIZE)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/WholeLeakStacks.cpp)
  endif()
endfunction()
