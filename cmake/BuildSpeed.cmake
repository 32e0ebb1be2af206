# What keeps a clean build short on a small machine: line-table debug
# information unless asked for more, a faster linker where one is installed,
# the compiler cache with settings that suit precompiled headers, and a few
# shared precompiled headers (see docs/PERFORMANCE.md, "Build").

# QUORIN_DEBUG_INFO: "lines" (default: line tables, enough for backtraces
# and stepping by line) or "full" (-g, for a debugger's view of variables;
# scripts/build sets it with QUORIN_FULL_DEBUG=1).
set(QUORIN_DEBUG_INFO "lines" CACHE STRING "Debug information of RelWithDebInfo builds: lines or full")
set_property(CACHE QUORIN_DEBUG_INFO PROPERTY STRINGS lines full)
if(QUORIN_DEBUG_INFO STREQUAL "lines")
  string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_C_FLAGS_RELWITHDEBINFO "${CMAKE_C_FLAGS_RELWITHDEBINFO}")
  string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_CXX_FLAGS_RELWITHDEBINFO "${CMAKE_CXX_FLAGS_RELWITHDEBINFO}")
elseif(NOT QUORIN_DEBUG_INFO STREQUAL "full")
  message(FATAL_ERROR "QUORIN_DEBUG_INFO must be lines or full, not ${QUORIN_DEBUG_INFO}")
endif()

# Test programs' own code at -O1 in RelWithDebInfo: mocks and test tables
# compile much faster, and the libraries they test keep the program's -O2.
# Benchmarks keep -O2.
set(QUORIN_TEST_OPTIMIZE "$<$<CONFIG:RelWithDebInfo>:-O1>")

# The linker: mold, else lld, else the compiler's default; only one that is
# installed and that the compiler accepts.
option(QUORIN_FAST_LINKER "Link with mold or lld when installed" ON)
if(QUORIN_FAST_LINKER)
  include(CheckLinkerFlag)
  foreach(linker mold lld)
    check_linker_flag(CXX "-fuse-ld=${linker}" QUORIN_HAVE_LD_${linker})
    if(QUORIN_HAVE_LD_${linker})
      add_link_options("-fuse-ld=${linker}")
      message(STATUS "Linking with ${linker}")
      break()
    endif()
  endforeach()
endif()

# QUORIN_TIME_LOG, a file: every compile and link runs under /usr/bin/time
# (scripts/time-command), which appends its CPU seconds to the file, and the
# compiler cache is off. scripts/measure-build sets it in a folder of its own.
set(QUORIN_TIME_LOG "" CACHE FILEPATH "Log of each compile's and link's CPU (no compiler cache)")

# The compiler cache: paths relative to the tree (so two checkouts share
# entries) and the sloppiness precompiled headers need. Settings from the
# environment win.
find_program(CCACHE_PROGRAM ccache)
if(QUORIN_TIME_LOG)
  set(_tax_timer ${PROJECT_SOURCE_DIR}/scripts/time-command ${QUORIN_TIME_LOG})
  set(CMAKE_C_COMPILER_LAUNCHER ${_tax_timer})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_tax_timer})
  set(CMAKE_C_LINKER_LAUNCHER ${_tax_timer})
  set(CMAKE_CXX_LINKER_LAUNCHER ${_tax_timer})
elseif(CCACHE_PROGRAM)
  set(_tax_ccache_settings "")
  if(NOT DEFINED ENV{CCACHE_BASEDIR})
    list(APPEND _tax_ccache_settings "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}")
  endif()
  if(NOT DEFINED ENV{CCACHE_SLOPPINESS})
    list(APPEND _tax_ccache_settings
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime")
  endif()
  if(_tax_ccache_settings)
    set(_tax_launcher ${CMAKE_COMMAND} -E env ${_tax_ccache_settings} ${CCACHE_PROGRAM})
  else()
    set(_tax_launcher ${CCACHE_PROGRAM})
  endif()
  set(CMAKE_C_COMPILER_LAUNCHER ${_tax_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_tax_launcher})
endif()

# Precompiled headers for the test programs: GoogleTest, GoogleMock and the
# common standard headers, with the common Qt Widgets headers for the tests
# that link Qt. Each is built once by a holder target and reused by every
# test program (REUSE_FROM). A reusing target must compile with the holder's
# code-model options, so test programs compile position-independent code
# like the holders (-fPIC after CMake's -fPIE).
# Not for the libraries: at -O2, GCC 12 reports its known false
# array-bounds warnings inside <string> when the header comes from a
# precompiled header (the system-header exemption is lost), which -Werror
# turns into errors; the tests' -O1 does not run that analysis.
option(QUORIN_PCH "Use precompiled headers for the test programs" ON)

set(_tax_pch_std
  <algorithm> <array> <cstddef> <cstdint> <cstring> <filesystem> <fstream>
  <functional> <map> <memory> <optional> <set> <sstream> <string>
  <string_view> <utility> <vector>)
set(_tax_pch_qt
  <QtCore/QObject> <QtCore/QString> <QtCore/QTimer> <QtCore/QPointer>
  <QtGui/QKeyEvent> <QtGui/QPainter>
  <QtWidgets/QApplication> <QtWidgets/QWidget> <QtWidgets/QDialog>
  <QtWidgets/QLabel> <QtWidgets/QLineEdit> <QtWidgets/QPushButton>
  <QtWidgets/QBoxLayout> <QtWidgets/QMenu>)
set(_tax_pch_test <gtest/gtest.h> <gmock/gmock.h>)

# _tax_pch_holder(NAME HEADERS... LINKS...): an object library holding only
# the precompiled header (and an empty source, from which CMake learns the
# header's language).
function(_tax_pch_holder name)
  cmake_parse_arguments(ARG "" "" "HEADERS;LINKS" ${ARGN})
  set(empty ${CMAKE_BINARY_DIR}/tax_pch_empty.cpp)
  if(NOT EXISTS ${empty})
    file(WRITE ${empty} "// The precompiled headers' holder targets compile only this.\n")
  endif()
  add_library(${name} OBJECT ${empty})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
  tax_set_warnings(${name})
endfunction()

# tax_declare_pch_holders(): call once, after the packages are found.
function(tax_declare_pch_holders)
  if(NOT QUORIN_PCH)
    return()
  endif()
  if(QUORIN_BUILD_TESTS)
    _tax_pch_holder(tax_pch_test HEADERS ${_tax_pch_std} ${_tax_pch_test}
      LINKS GTest::gtest GTest::gmock)
    _tax_pch_holder(tax_pch_test_qt HEADERS ${_tax_pch_std} ${_tax_pch_qt} ${_tax_pch_test}
      LINKS Qt6::Widgets GTest::gtest GTest::gmock)
    # Compiled like the test programs that reuse them.
    target_compile_options(tax_pch_test PRIVATE ${QUORIN_TEST_OPTIMIZE})
    target_compile_options(tax_pch_test_qt PRIVATE ${QUORIN_TEST_OPTIMIZE})
  endif()
endfunction()

# _tax_links_qt(OUT targets...): whether linking the targets brings Qt along.
function(_tax_links_qt out)
  set(result FALSE)
  foreach(item IN LISTS ARGN)
    if(item MATCHES "^\\$<LINK_ONLY:(.+)>$")
      set(item "${CMAKE_MATCH_1}")
    endif()
    if(item MATCHES "^Qt6::")
      set(result TRUE)
      break()
    endif()
    if(NOT TARGET ${item} OR item MATCHES "::")
      continue()
    endif()
    get_property(known GLOBAL PROPERTY _TAX_LINKS_QT_${item} SET)
    if(NOT known)
      get_target_property(deps ${item} INTERFACE_LINK_LIBRARIES)
      if(NOT deps)
        set(deps "")
      endif()
      _tax_links_qt(sub ${deps})
      set_property(GLOBAL PROPERTY _TAX_LINKS_QT_${item} ${sub})
    endif()
    get_property(sub GLOBAL PROPERTY _TAX_LINKS_QT_${item})
    if(sub)
      set(result TRUE)
      break()
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# tax_use_pch(TARGET links...): a test program reuses the test header that
# suits its links (with Qt or without).
function(tax_use_pch target)
  if(NOT QUORIN_PCH OR NOT QUORIN_BUILD_TESTS)
    return()
  endif()
  _tax_links_qt(qt ${ARGN})
  set(holder tax_pch_test)
  if(qt)
    set(holder tax_pch_test_qt)
  endif()
  # The holder is a library: same code model.
  target_compile_options(${target} PRIVATE -fPIC)
  # GCC 12's false bounds warnings inside <string> also reach test code
  # whose standard headers come from the precompiled header; the libraries
  # under test keep these warnings.
  target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread -Wno-restrict)
  target_precompile_headers(${target} REUSE_FROM ${holder})
endfunction()

# Unity builds: a target's sources compile together in batches, so the Qt,
# GoogleMock and project headers they share are parsed once per batch
# rather than once per source (about a third of those targets' compile CPU
# on a clean build). Every library and test program of two sources or more
# calls tax_unity_build; the fuzz build keeps one source per compile, as its
# compiler and sanitizers see the code.
if(QUORIN_FUZZ)
  set(_tax_unity_default OFF)
else()
  set(_tax_unity_default ON)
endif()
option(QUORIN_UNITY "Compile the listed targets' sources in batches" ${_tax_unity_default})

# tax_unity_build(TARGET [APART sources...]): TARGET compiles in batches;
# the APART sources compile alone, since their file-local names (static
# functions, anonymous namespaces, using-directives) clash with another
# source's. A source added to such a target that clashes goes APART too.
function(tax_unity_build target)
  cmake_parse_arguments(ARG "" "" "APART" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tax_unity_build(${target}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT QUORIN_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  if(ARG_APART)
    set_source_files_properties(${ARG_APART} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()
