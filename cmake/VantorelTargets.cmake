# One static library per source folder: vantorel_library(NAME SOURCES... [DEPS ...])
function(vantorel_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# One GoogleTest executable registered with CTest, a test each:
# vantorel_test(NAME SOURCES... [DEPS ...] [LABELS ...] [LISTED filter])
# LISTED is a --gtest_filter for the tests CTest lists; the others run only
# through entries of their own (those that need a PostgreSQL server).
function(vantorel_test name)
  cmake_parse_arguments(ARG "" "LISTED" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  if(NOT ARG_LISTED)
    set(ARG_LISTED "*")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${ARG_LISTED}" PROPERTIES LABELS "${ARG_LABELS}")
endfunction()
