# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: what the components install, plus the desktop entry,
# AppStream data, icons, man page and Debian's documents. Library dependencies come
# from dpkg-shlibdeps; the programs, plug-ins and data the program needs at run time
# without linking them are listed here.
set(TALVORN_APP_ID de.varnholt.talvorn)
set(TALVORN_DEB_VERSION "${PROJECT_VERSION}+${TALVORN_BUILD_NUMBER}")
set(TALVORN_VERSION_TEXT "${PROJECT_VERSION} (Build ${TALVORN_BUILD_NUMBER})")
set(TALVORN_PACKAGE_MAINTAINER "Talvorn-Team <talvorn@varnholt.de>" CACHE STRING
  "Maintainer named in the Debian package")

set(linux ${CMAKE_CURRENT_SOURCE_DIR}/linux)
set(generated ${CMAKE_CURRENT_BINARY_DIR})
configure_file(${linux}/${TALVORN_APP_ID}.metainfo.xml.in ${generated}/${TALVORN_APP_ID}.metainfo.xml @ONLY)
configure_file(${linux}/talvorn.1.in ${generated}/talvorn.1 @ONLY)
configure_file(${linux}/changelog.in ${generated}/changelog @ONLY)

# Debian wants man pages and the changelog compressed, without time stamps.
find_program(GZIP_PROGRAM gzip REQUIRED)
foreach(doc talvorn.1 changelog)
  add_custom_command(OUTPUT ${generated}/${doc}.gz
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${generated}/${doc} > ${generated}/${doc}.gz
    DEPENDS ${generated}/${doc} VERBATIM)
endforeach()
# The copyright file is made from the component list, like the licence page.
set(components ${CMAKE_SOURCE_DIR}/assets/licenses/components.json)
add_custom_command(OUTPUT ${generated}/copyright
  COMMAND ${CMAKE_COMMAND} -DLIST=${components} -DLICENCES=${linux}/copyright-licences.in
          -DCONTACT=${TALVORN_PACKAGE_MAINTAINER} -DOUT=${generated}/copyright -P ${linux}/make_copyright.cmake
  DEPENDS ${components} ${linux}/copyright-licences.in ${linux}/make_copyright.cmake VERBATIM)
add_custom_target(talvorn_package_docs ALL
  DEPENDS ${generated}/talvorn.1.gz ${generated}/changelog.gz ${generated}/copyright)

set(doc_dir share/doc/talvorn)
install(FILES ${linux}/${TALVORN_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${generated}/${TALVORN_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(DIRECTORY ${linux}/icons/hicolor DESTINATION share/icons)
install(FILES ${generated}/talvorn.1.gz DESTINATION share/man/man1)
install(FILES ${generated}/changelog.gz ${generated}/copyright DESTINATION ${doc_dir})
install(FILES ${linux}/lintian-overrides DESTINATION share/lintian/overrides RENAME talvorn)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME talvorn)
set(CPACK_PACKAGE_VERSION ${TALVORN_DEB_VERSION})
set(CPACK_PACKAGE_CONTACT ${TALVORN_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "control room for youth fire brigade exercises")
set(CPACK_PACKAGE_DESCRIPTION "Talvorn turns one PC into the dispatch centre of a simulated day\n\
of professional fire-service duty for a youth fire brigade: master data\n\
of units, radio channels and alarm loops, incident capture, alarms with\n\
a printed dispatch sheet, gong and German voice announcement, alarm and\n\
tactic monitors, operation log and PDF incident report. The user\n\
interface is German.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not linked: the SVG image plug-in, Qt's German texts, the print commands (lp,
# lpr), espeak-ng's data for the synthesiser and the fonts the package links to.
# The X11 platform plug-in the program loads comes with libqt6gui6; qt6-qpa-plugins
# holds only VNC and TUIO.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, qt6-translations-l10n, cups-client, cups-bsd, \
espeak-ng-data, fonts-roboto-unhinted, fonts-material-design-icons-iconfont")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
