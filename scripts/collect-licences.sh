#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copies the licence texts of the components the program links or ships
# (assets/licenses/components.json names them) from the installed Debian
# packages into assets/licenses/ (run after a dependency
# changes; the result is committed). The credits of the web services are
# written by hand in the same folder.
set -euo pipefail
cd "$(dirname "$0")/.."
out=assets/licenses
mkdir -p "$out"

copy_doc() { # package file
  cp "/usr/share/doc/$1/copyright" "$out/$2"
}
copy_common() { # licence file
  cp "/usr/share/common-licenses/$1" "$out/$2"
}

copy_doc libqt6core6 qt6-base.txt
copy_doc libqt6svg6 qt6-svg.txt
copy_doc libqt6httpserver6 qt6-httpserver.txt
copy_doc libqt6websockets6 qt6-websockets.txt
copy_doc libqcoro6core0 qcoro.txt
copy_doc libsqlite3-0 sqlite.txt
copy_doc libsdl2-2.0-0 sdl2.txt
copy_doc libespeak-ng1 espeak-ng.txt
copy_doc libserialport0 libserialport.txt
copy_doc libcups2 cups.txt
copy_doc libqrencode4 qrencode.txt
# The Windows package's own parts: Qt SerialPort and the MinGW-w64 run-time DLLs
# (their packages come with scripts/windows/install-deps.sh; kept when absent).
copy_doc_windows() { # package file
  if [ -f "/usr/share/doc/$1/copyright" ]; then copy_doc "$1" "$2"; else echo "kept $out/$2 ($1 not installed)"; fi
}
copy_doc_windows libqt6serialport6 qt6-serialport.txt
copy_doc_windows gcc-mingw-w64-x86-64-posix-runtime gcc-mingw-w64-runtime.txt
copy_doc_windows mingw-w64-x86-64-dev mingw-w64.txt
copy_common GPL-2 GPL-2.txt
copy_common GPL-3 GPL-3.txt
copy_common LGPL-2.1 LGPL-2.1.txt
copy_common LGPL-3 LGPL-3.txt
copy_common Apache-2.0 Apache-2.0.txt
copy_common CC0-1.0 CC0-1.0.txt
