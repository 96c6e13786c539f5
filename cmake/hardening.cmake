# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's hardening flags (dpkg-buildflags with hardening=+all: stack protector,
# fortified libc calls, format checks, read-only relocations bound at start, PIE)
# for every Linux build that ends up in the package: the programs parse network
# and serial input. The optimisation and debug flags stay the build type's, and
# the path mapping Debian adds for reproducible packages is left out, so that
# worktrees share their compiler cache. Sanitizer builds and unoptimised builds
# (fortify needs optimisation) go without.
option(TALVORN_HARDENING "Debian's hardening flags from dpkg-buildflags" ON)
find_program(DPKG_BUILDFLAGS_PROGRAM dpkg-buildflags)
string(TOUPPER "${CMAKE_BUILD_TYPE}" talvorn_build_type)
if(NOT TALVORN_HARDENING OR WIN32 OR NOT DPKG_BUILDFLAGS_PROGRAM
   OR CMAKE_CXX_FLAGS MATCHES "-fsanitize" OR talvorn_build_type STREQUAL "DEBUG" OR talvorn_build_type STREQUAL "")
  return()
endif()

function(talvorn_buildflags area out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${DPKG_BUILDFLAGS_PROGRAM} --get ${area}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^(-g|-O[0-9s]?|-ffile-prefix-map=.*|-fdebug-prefix-map=.*)$")
  list(JOIN flags " " flags)
  set(${out} "${flags}" PARENT_SCOPE)
endfunction()

talvorn_buildflags(CPPFLAGS cppflags)
talvorn_buildflags(CFLAGS cflags)
talvorn_buildflags(CXXFLAGS cxxflags)
talvorn_buildflags(LDFLAGS ldflags)
set(CMAKE_C_FLAGS "${CMAKE_C_FLAGS} ${cppflags} ${cflags}")
set(CMAKE_CXX_FLAGS "${CMAKE_CXX_FLAGS} ${cppflags} ${cxxflags}")
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS "${CMAKE_${kind}_LINKER_FLAGS} ${ldflags}")
endforeach()

include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
message(STATUS "Hardening: ${cppflags} ${cxxflags} ${ldflags} -fPIE/-pie")
