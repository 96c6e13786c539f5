# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows installation: talvorn.exe with harnex.dll and data/ beside it, the
# Qt libraries and plug-ins, the other libraries, and the helper programs (Piper
# with its voice, SumatraPDF) from a folder prepared as docs/windows.md says.
# Cross-built on Linux (preset "windows"), scripts/windows/package.sh adds the
# libraries and builds the installer; with MSVC, windeployqt and vcpkg do.
set(TALVORN_WINDOWS_HELPERS "" CACHE PATH
  "Folder laid out like data/assets/ with Piper, the voice model and SumatraPDF")

if(NOT CMAKE_CROSSCOMPILING)
  qt_generate_deploy_app_script(TARGET talvorn OUTPUT_SCRIPT talvorn_deploy_script NO_TRANSLATIONS)
  install(SCRIPT ${talvorn_deploy_script})
endif()
if(TALVORN_WINDOWS_HELPERS)
  install(DIRECTORY ${TALVORN_WINDOWS_HELPERS}/ DESTINATION ${TALVORN_INSTALL_DATADIR}/assets)
endif()

set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_NAME Talvorn)
set(CPACK_PACKAGE_VENDOR "de.varnholt")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}.${TALVORN_BUILD_NUMBER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Leitstelle für Übungsdienste der Jugendfeuerwehr")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Talvorn)
set(CPACK_PACKAGE_EXECUTABLES talvorn Talvorn)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_MUI_ICON ${CMAKE_SOURCE_DIR}/assets/icons/app_icon.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME talvorn.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
include(CPack)
