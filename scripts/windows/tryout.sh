#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real talvorn.exe under Wine with Qt's "windows" platform, on a virtual X
# display with a window manager, started from the installed shape (deploy.sh)
# as a user would: first start, its files, the launcher's title and frame,
# --version in a console. Screenshots go to build-windows/tryout/.
set -euo pipefail

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${TALVORN_WINDOWS_BUILD:-$REPO/build-windows}
OUT=$BUILD/tryout
source "$REPO/scripts/windows/wine-env.sh"
STAGE=$(bash "$REPO/scripts/windows/deploy.sh" "$BUILD" "$BUILD/Talvorn")
rm -rf "$OUT" && mkdir -p "$OUT"
qt_environment off

failures=0
check() { # TEXT COMMAND...
  local text=$1
  shift
  if "$@"; then echo "  ok    $text"; else echo "  FAIL  $text"; failures=$((failures + 1)); fi
}

# The installed program finds everything beside itself: nothing from the build's
# search paths, and the real window system.
run_installed() { (cd "$STAGE" && env -u WINEPATH "$WINE" "$@"); }

DOCS_WIN=$("$WINE" cmd /c echo %USERPROFILE% 2>/dev/null | tr -d '\r')\\Documents
DOCS=$("$WINE" winepath -u "$DOCS_WIN" 2>/dev/null | tr -d '\r')
rm -rf "$DOCS/Talvorn"

echo "Console: talvorn.exe --version"
version=$(run_installed talvorn.exe --version 2>/dev/null | tr -d '\r' || true)
check "--version prints \"talvorn 1.3.11 (Build 26)\" (got: $version)" test "$version" = "talvorn 1.3.11 (Build 26)"

# A private X display with a window manager, as on a desktop.
display=:$((100 + RANDOM % 800))
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >"$OUT/xvfb.log" 2>&1 &
xvfb=$!
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  "${WINESERVER:-/usr/lib/wine/wineserver64}" -k 2>/dev/null || true
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >"$OUT/openbox.log" 2>&1 &
wm=$!
sleep 1

echo "First start of $STAGE/talvorn.exe on $display"
run_installed talvorn.exe >"$OUT/talvorn.log" 2>&1 &
app=$!
window=""
for _ in $(seq 120); do
  window=$(xdotool search --name "^Talvorn - Fire Department Dispatch$" 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 1
done
check "the launcher window appears with its title" test -n "$window"
if [ -n "$window" ]; then
  sleep 5
  import -window root "$OUT/01-launcher.png"
  # Where the frame landed: the client's corner less the window manager's
  # frame extents. Wine turns Windows frame coordinates into X ones itself, so
  # this is reported, not checked; a real Windows PC shows the true (10, 10).
  client=$(xwininfo -id "$window" 2>/dev/null | sed -n 's/.*Absolute upper-left [XY]: *//p' | tr '\n' ' ')
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p')
  echo "  launcher client corner (x y): $client; frame extents (left, right, top, bottom): ${extents:-none}"
fi
check "Documents\\Talvorn\\talvorn.db exists" test -f "$DOCS/Talvorn/talvorn.db"
log=$(ls "$DOCS"/Talvorn/logs/session_*.log 2>/dev/null | head -n 1 || true)
check "a session log exists" test -n "$log"
if [ -n "$log" ]; then
  cp "$log" "$OUT/session.log"
  check "the log says the audio engine started" grep -q "harnex.dll erfolgreich initialisiert" "$log"
  check "the log says speech started" grep -q "CyberneticTtsOrchestrator erfolgreich initialisiert" "$log"
fi

# The hall display, switched on in the settings, answers a browser on the Linux
# side: the program is ended, the settings written into its database, started again.
if [ -n "$window" ] && [ -f "$DOCS/Talvorn/talvorn.db" ]; then
  echo "Hall display: switched on, started again, loaded by Chromium on the Linux side"
  xdotool windowclose "$window" 2>/dev/null || true
  for _ in $(seq 30); do kill -0 "$app" 2>/dev/null || break; sleep 1; done
  kill "$app" 2>/dev/null || true
  "${WINESERVER:-/usr/lib/wine/wineserver64}" -k 2>/dev/null || true
  key=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  port=$((20000 + RANDOM % 20000))
  sqlite3 "$DOCS/Talvorn/talvorn.db" "INSERT OR REPLACE INTO settings (key, value) VALUES
    ('hall_display_enabled', 'true'), ('hall_display_key', '$key'), ('hall_display_port', '$port');"
  run_installed talvorn.exe >"$OUT/talvorn-2.log" 2>&1 &
  app=$!
  answered=""
  for _ in $(seq 60); do
    if curl -fsS "http://127.0.0.1:$port/$key/state" -o "$OUT/hall-state.json" 2>/dev/null; then answered=1; break; fi
    sleep 1
  done
  check "the hall display answers on port $port" test -n "$answered"
  if [ -n "$answered" ]; then
    profile=$(mktemp -d)
    timeout 60 chromium --headless --no-sandbox --disable-gpu --no-first-run --user-data-dir="$profile" \
      --virtual-time-budget=5000 --dump-dom "http://127.0.0.1:$port/$key/" >"$OUT/hall-dom.html" 2>/dev/null || true
    timeout 60 chromium --headless --no-sandbox --disable-gpu --no-first-run --user-data-dir="$profile" \
      --virtual-time-budget=5000 --window-size=1280,720 --screenshot="$OUT/02-hall-display.png" \
      "http://127.0.0.1:$port/$key/" >/dev/null 2>&1 || true
    rm -rf "$profile"
    check "Chromium shows the page \"Alarm-Monitor\"" grep -q "<title>Alarm-Monitor</title>" "$OUT/hall-dom.html"
    wrong=$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/0000/state" || true)
    check "a wrong key is refused (HTTP $wrong)" test "$wrong" = 403
  fi
  import -window root "$OUT/03-second-start.png"
fi

# The installer as a user runs it (silently here), when package.sh has made one.
setup=$(ls "$BUILD"/Talvorn-Setup-*.exe 2>/dev/null | head -n 1 || true)
if [ -n "$setup" ]; then
  echo "Installer: $(basename "$setup") /S"
  kill "$app" 2>/dev/null || true
  "${WINESERVER:-/usr/lib/wine/wineserver64}" -k 2>/dev/null || true
  app=""
  programs="$WINEPREFIX/drive_c/Program Files/Talvorn"
  menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Talvorn.lnk"
  timeout 300 "$WINE" "$setup" /S >/dev/null 2>&1 || true
  "${WINESERVER:-/usr/lib/wine/wineserver64}" -w 2>/dev/null || true
  check "installed into Program Files\\Talvorn" test -f "$programs/talvorn.exe"
  check "Start-menu entry \"Talvorn\"" test -f "$menu"
  installed_version=$(cd "$programs" 2>/dev/null && env -u WINEPATH timeout 60 "$WINE" talvorn.exe --version 2>/dev/null | tr -d '\r' || true)
  check "the installed program starts from its folder (--version: $installed_version)" \
    test "$installed_version" = "talvorn 1.3.11 (Build 26)"
  timeout 300 "$WINE" 'C:\Program Files\Talvorn\Uninstall.exe' /S >/dev/null 2>&1 || true
  "${WINESERVER:-/usr/lib/wine/wineserver64}" -w 2>/dev/null || true
  check "the uninstaller removes the program" test ! -e "$programs"
  check "the uninstaller removes the Start-menu entry" test ! -e "$menu"
  check "the uninstaller leaves Documents\\Talvorn alone" test -f "$DOCS/Talvorn/talvorn.db"
fi

echo
if [ $failures -eq 0 ]; then echo "The real program under Wine: all checks passed"; else echo "The real program under Wine: $failures checks failed"; fi
echo "Screenshots and logs in $OUT"
[ $failures -eq 0 ]
