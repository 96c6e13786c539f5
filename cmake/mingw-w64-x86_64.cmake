# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 compilers. The -posix
# thread model gives std::thread and std::mutex, which Qt and QCoro need.
# Libraries come from the prefix scripts/windows/toolchain.sh fills; it is found
# through TALVORN_WINDOWS_PREFIX (cache variable or environment), else the script
# is asked where its cache for the pinned versions lives.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TALVORN_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${TALVORN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TALVORN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TALVORN_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${TALVORN_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${TALVORN_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")
set(CMAKE_STRIP ${TALVORN_MINGW_TRIPLE}-strip CACHE FILEPATH "")

if(NOT TALVORN_WINDOWS_PREFIX)
  if(DEFINED ENV{TALVORN_WINDOWS_PREFIX})
    set(TALVORN_WINDOWS_PREFIX $ENV{TALVORN_WINDOWS_PREFIX})
  elseif(EXISTS ${CMAKE_CURRENT_LIST_DIR}/../scripts/windows/toolchain.sh)
    execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../scripts/windows/toolchain.sh --print-prefix
      OUTPUT_VARIABLE TALVORN_WINDOWS_PREFIX OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
endif()
set(TALVORN_WINDOWS_PREFIX ${TALVORN_WINDOWS_PREFIX} CACHE PATH "Cross-built libraries for Windows")
# Qt's own toolchain wrapper re-reads this file in try_compile projects.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TALVORN_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH ${TALVORN_WINDOWS_PREFIX} /usr/${TALVORN_MINGW_TRIPLE})
list(APPEND CMAKE_PREFIX_PATH ${TALVORN_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must see the Windows libraries only, never the host's.
set(ENV{PKG_CONFIG_LIBDIR} ${TALVORN_WINDOWS_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# A cross Qt takes moc, rcc and uic from the host's Qt of the same version.
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")
