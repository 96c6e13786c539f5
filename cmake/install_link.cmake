# SPDX-License-Identifier: GPL-3.0-or-later
# talvorn_install_link(TARGET LINK): installs LINK (a path under the install
# prefix) as a symbolic link to TARGET, a path under the prefix (a file of this
# installation) or an absolute one (a file of another package). As Debian wants it,
# the link is relative where both lie in one top folder (/usr) and absolute across.
function(talvorn_install_link target link)
  install(CODE "set(TALVORN_LINK_TARGET \"${target}\")
set(TALVORN_LINK_NAME \"${link}\")
include(\"${CMAKE_SOURCE_DIR}/cmake/make_link.cmake\")")
endfunction()
