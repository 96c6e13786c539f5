# SPDX-License-Identifier: GPL-3.0-or-later
# Copies the espeak-ng voice file to DST unless a real (binary) voice model is
# already there.
if(EXISTS ${DST})
  file(READ ${DST} head LIMIT 4096)
  if(NOT head MATCHES "engine=espeak-ng")
    message(STATUS "Keeping the voice model at ${DST}")
    return()
  endif()
endif()
get_filename_component(dir ${DST} DIRECTORY)
file(MAKE_DIRECTORY ${dir})
file(COPY_FILE ${SRC} ${DST} ONLY_IF_DIFFERENT)
