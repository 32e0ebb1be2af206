# Project wrappers: one library target per source folder, one include root
# (the repository), warnings on and treated as errors.

function(tax_set_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
    -Woverloaded-virtual -Wimplicit-fallthrough)
  # The fuzz and sanitizer builds use other compilers or flags only to test;
  # the normal build holds the code warning-free.
  if(NOT QUORIN_FUZZ AND NOT QUORIN_SANITIZE)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# add_tax_library(NAME SOURCES <files...> [DEPENDS <targets...>] [PRIVATE_DEPENDS <targets...>] [QT])
function(add_tax_library name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "add_tax_library(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "add_tax_library(${name}): SOURCES is required")
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  tax_set_warnings(${name})
endfunction()

# add_tax_test(NAME SOURCES <files...> [DEPENDS <targets...>])
# Every test runs headless and with its own temporary HOME, so settings and
# logs never touch the developer's own files.
# NO_PRETTY_VALUES: a value-parameterised case is named by its name generator
# alone; without it CMake appends gtest's printed value (" # GetParam() = ...")
# to every case that is not a plain index, which can hold bytes and pointers
# that change from run to run.
function(add_tax_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "add_tax_test(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} tax_test_support GTest::gtest GTest::gmock)
  # Fixtures are found from the test's source folder, not from __FILE__,
  # which a compiler cache or a path map may leave relative.
  target_compile_definitions(${name} PRIVATE TAX_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  target_compile_options(${name} PRIVATE ${QUORIN_TEST_OPTIMIZE})
  tax_set_warnings(${name})
  tax_use_pch(${name} ${ARG_DEPENDS})
  # Each case is labelled with its test folder ("forms/details"), so ctest -L
  # picks a subsystem's cases (scripts/test-sanitized does).
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  set(environment "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1")
  if(QUORIN_APP_TESTS_WHOLE AND folder MATCHES "^app(/|$)")
    # An in-program program runs whole, its cases shuffled: a case that
    # depends on the ones before it fails on some run, and one process per
    # program costs less than one per case. gtest prints the seed it drew
    # ("Randomizing tests' orders with a seed of N"); --gtest_random_seed=N
    # --gtest_filter=Suite.Case on the program repeats an order or runs one
    # case alone. A program's run is long beside any single case: its cost
    # starts it early, so a parallel run does not end waiting on it.
    # The sanitizers make a whole program several times slower.
    set(whole_timeout 1800)
    if(QUORIN_SANITIZE)
      set(whole_timeout 7200)
    endif()
    add_test(NAME ${name} COMMAND ${name} --gtest_shuffle WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    set_tests_properties(${name} PROPERTIES LABELS "${folder}" ENVIRONMENT "${environment}"
                                            TIMEOUT ${whole_timeout} COST 100)
    return()
  endif()
  # The label comes before the environment: CMake 3.25's discovery writes a
  # list value as separate words, so only the first variable reaches a
  # case's environment (the scripts export both).
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    PROPERTIES LABELS "${folder}" ENVIRONMENT "${environment}"
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES)
endfunction()

# add_tax_test_library(NAME SOURCES <files...> [DEPENDS <targets...>] [PRIVATE_DEPENDS <targets...>])
# A static library of test doubles or fixtures that several test programs
# share, compiled as the test programs are (-O1, the tests' precompiled
# header, GoogleMock), so its heavy code is compiled once and cheaply.
function(add_tax_test_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  add_tax_library(${name} ${ARGN})
  target_link_libraries(${name} PUBLIC GTest::gmock)
  target_compile_options(${name} PRIVATE ${QUORIN_TEST_OPTIMIZE})
  tax_use_pch(${name} ${ARG_DEPENDS} ${ARG_PRIVATE_DEPENDS})
endfunction()

# add_tax_benchmark(NAME SOURCES <files...> [DEPENDS <targets...>])
function(add_tax_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "add_tax_benchmark(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} benchmark::benchmark)
  tax_set_warnings(${name})
endfunction()
