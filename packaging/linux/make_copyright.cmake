# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the Debian copyright file (machine-readable format) from the component list:
#   cmake -DLIST=components.json -DLICENCES=copyright-licences.in -DCONTACT=... -DOUT=copyright -P make_copyright.cmake
# The linked libraries come from other Debian packages and are named in the
# header's comment; our files and the fonts we keep copies of get Files paragraphs.
file(READ ${LIST} json)
string(JSON count LENGTH "${json}" components)
math(EXPR last "${count} - 1")

set(linked "")
set(paragraphs "")
foreach(i RANGE ${last})
  string(JSON kind GET "${json}" components ${i} kind)
  string(JSON name GET "${json}" components ${i} name)
  string(JSON licence ERROR_VARIABLE no_licence GET "${json}" components ${i} debianLicence)
  if(no_licence)
    continue()
  endif()
  # Components of another platform's package only (the Windows runtime DLLs).
  string(JSON platforms ERROR_VARIABLE everywhere GET "${json}" components ${i} platforms)
  if(NOT everywhere AND NOT platforms MATCHES "\"linux\"")
    continue()
  endif()
  string(JSON sources ERROR_VARIABLE no_sources GET "${json}" components ${i} sourceFiles)
  if(no_sources)
    if(NOT kind STREQUAL "library")
      continue()
    endif()
    string(JSON npackages LENGTH "${json}" components ${i} debianPackages)
    math(EXPR plast "${npackages} - 1")
    set(packages "")
    foreach(p RANGE ${plast})
      string(JSON package GET "${json}" components ${i} debianPackages ${p})
      list(APPEND packages ${package})
    endforeach()
    list(JOIN packages ", " packages)
    string(APPEND linked "  ${name} (${packages}): ${licence}\n")
  else()
    string(JSON nsources LENGTH "${json}" components ${i} sourceFiles)
    math(EXPR slast "${nsources} - 1")
    set(patterns "")
    foreach(s RANGE ${slast})
      string(JSON pattern GET "${json}" components ${i} sourceFiles ${s})
      list(APPEND patterns ${pattern})
    endforeach()
    list(JOIN patterns " " patterns)
    string(JSON holders GET "${json}" components ${i} copyright)
    string(REPLACE "\n" "\n " holders "${holders}")
    string(APPEND paragraphs "Files: ${patterns}\nCopyright: ${holders}\nLicense: ${licence}\nComment: ${name}\n\n")
  endif()
endforeach()

file(READ ${LICENCES} licences)
file(WRITE ${OUT} "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Talvorn
Upstream-Contact: ${CONTACT}
Comment:
 The program links these libraries of Debian packages; their licences as
 Debian states them (/usr/share/doc/<package>/copyright):
 .
${linked} .
 Installed, the fonts are links into the Debian packages fonts-roboto-unhinted
 and fonts-material-design-icons-iconfont; their licence texts are in
 /usr/share/talvorn/assets/fonts.

${paragraphs}${licences}")
