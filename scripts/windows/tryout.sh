#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real talvorn.exe under Wine with Qt's "windows" platform, on a virtual X
# display with a window manager, started from the installed shape (deploy.sh)
# as a user would: first start, its files, the launcher's title and frame,
# --version in a console, the hall display, an alarm from the overview (sheet
# archived and printed through Wine's printing into a private CUPS queue, gong
# and speech into SDL's disk file, the card on the alarm monitor), closing the
# incident (report), the radio stick on COM5 (a pseudo-terminal), a test print,
# both themes. The windows are driven by keyboard through xdotool.
# Screenshots go to build-windows/tryout/.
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

# The program's windows by title, as the window manager sees them.
window_named() { # TITLE [SECONDS]
  local id=""
  for _ in $(seq "${2:-60}"); do
    id=$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && break
    sleep 1
  done
  echo "$id"
}
# Keys into a window, as typed: the window is raised and focused first.
keys() { # WINDOW KEY...
  local id=$1
  shift
  xdotool windowactivate --sync "$id" 2>/dev/null || true
  sleep 0.5
  for k in "$@"; do
    xdotool key "$k"
    sleep 0.4
  done
}
wait_for_file() { # PATH [SECONDS]
  for _ in $(seq "${2:-60}"); do
    [ -s "$1" ] && return 0
    sleep 1
  done
  return 1
}
# Ended as a user ends it (Alt+F4 on the launcher, the window manager's close);
# whatever still runs after half a minute is killed with the whole Wine session.
end_program() {
  local launcher
  launcher=$(window_named "Talvorn - Fire Department Dispatch" 1)
  [ -n "$launcher" ] && keys "$launcher" alt+F4
  for _ in $(seq 30); do kill -0 "$app" 2>/dev/null || break; sleep 1; done
  kill "$app" 2>/dev/null || true
  "${WINESERVER:-/usr/lib/wine/wineserver64}" -k 2>/dev/null || true
}
start_program() { # LOG
  run_installed talvorn.exe >"$1" 2>&1 &
  app=$!
  window=$(window_named "Talvorn - Fire Department Dispatch" 120)
  sleep 3
}
shot() { import -window root "$OUT/$1.png"; }

DOCS_WIN=$("$WINE" cmd /c echo %USERPROFILE% 2>/dev/null | tr -d '\r')\\Documents
DOCS=$("$WINE" winepath -u "$DOCS_WIN" 2>/dev/null | tr -d '\r')
rm -rf "$DOCS/Talvorn"

cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  [ -n "${stick:-}" ] && kill "$stick" 2>/dev/null || true
  [ -n "${cupsd:-}" ] && kill "$cupsd" 2>/dev/null && wait "$cupsd" 2>/dev/null || true
  rm -rf "$CUPS_DIR" 2>/dev/null || true
  "${WINESERVER:-/usr/lib/wine/wineserver64}" -k 2>/dev/null || true
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT

# A private CUPS with a PDF queue: Wine's print system finds it through libcups
# (CUPS_SERVER) and lists its queue as a Windows printer of the same name.
QUEUE=Wache1
CUPS_DIR=$(mktemp -d)
start_private_cups() {
  local d=$CUPS_DIR port=$((20000 + RANDOM % 20000))
  mkdir -p "$d"/{spool,tmp,cache,state,log,out}
  chmod 755 "$d" && chmod 777 "$d/out" "$d/tmp"
  printf '%s\n' "ServerRoot $d" "RequestRoot $d/spool" "TempDir $d/tmp" "CacheDir $d/cache" \
    "StateDir $d/state" "AccessLog $d/log/access_log" "ErrorLog $d/log/error_log" \
    "PageLog $d/log/page_log" "Printcap $d/printcap" "FileDevice Yes" >"$d/cups-files.conf"
  printf '%s\n' "Listen $d/cups.sock" "Listen 127.0.0.1:$port" "Browsing Off" "LogLevel warn" \
    "<Location />" "Order allow,deny" "Allow all" "</Location>" "<Location /admin>" "Order allow,deny" \
    "Allow all" "</Location>" "<Policy default>" "<Limit All>" "Order deny,allow" "</Limit>" \
    "</Policy>" >"$d/cupsd.conf"
  /usr/sbin/cupsd -f -c "$d/cupsd.conf" -s "$d/cups-files.conf" >"$OUT/cupsd.log" 2>&1 &
  cupsd=$!
  export CUPS_SERVER=$d/cups.sock
  for _ in $(seq 100); do
    lpstat -r 2>/dev/null | grep -q "is running" && break
    sleep 0.1
  done
  lpadmin -p "$QUEUE" -E -v "file://$d/out/$QUEUE.pdf" -m lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd 2>/dev/null
}
start_private_cups
check "a private CUPS with the PDF queue $QUEUE" lpstat -p "$QUEUE"

# The radio stick on a pseudo-terminal, given to Wine as COM5 (the Ports key
# makes Wine list it among the COM ports, as a plugged-in stick would be).
python3 "$REPO/scripts/windows/pty_stick.py" "$WINEPREFIX" com5 >"$OUT/pty_stick.log" 2>&1 &
stick=$!
for _ in $(seq 50); do grep -q '^ready' "$OUT/pty_stick.log" 2>/dev/null && break; sleep 0.1; done
"$WINE" reg add 'HKLM\Software\Wine\Ports' /v COM5 /d "$(sed -n 's/^ready //p' "$OUT/pty_stick.log")" /f >/dev/null 2>&1
# Wine reads printers and ports when its session starts.
"${WINESERVER:-/usr/lib/wine/wineserver64}" -k 2>/dev/null || true

echo "Console: talvorn.exe --version"
version=$(run_installed talvorn.exe --version 2>/dev/null | tr -d '\r' || true)
check "--version prints \"talvorn 1.3.11 (Build 26)\" (got: $version)" test "$version" = "talvorn 1.3.11 (Build 26)"

# A private X display with a window manager, as on a desktop.
display=:$((100 + RANDOM % 800))
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >"$OUT/xvfb.log" 2>&1 &
xvfb=$!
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
  end_program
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

# An alarm from the overview, as a user gives it: records written into the
# database while the program is closed (as the Linux tests seed theirs), then
# everything else through the program's windows, by keyboard.
NUMBER=2024-042
KEYWORD="B3 Wohnungsbrand"
HLF="Florian Jugend 1/44-1"
DLK="Florian Jugend 1/30-1"
RTW="Florian Jugend 1/83-1"
seed() { # THEME
  sqlite3 "$DOCS/Talvorn/talvorn.db" "
    INSERT OR REPLACE INTO units (id, callsign, vehicleType, currentStatus, statusTimestamp,
      assignedIncidentId, strength_total, strength_agt, strength_youth) VALUES
      ('u-hlf', '$HLF', 'HLF 20', 'status2ReadyStation', '2027-01-03T08:00:00.000', 'i-042', 9, 0, 4),
      ('u-dlk', '$DLK', 'DLK 23', 'status2ReadyStation', '2027-01-03T08:00:00.000', 'i-042', 3, 0, 1),
      ('u-rtw', '$RTW', 'RTW', 'status2ReadyStation', '2027-01-03T08:00:00.000', NULL, 2, 0, 0);
    INSERT OR REPLACE INTO incidents (id, incidentNumber, keyword, address, priority, reporter, remarks, status)
      VALUES ('i-042', '$NUMBER', '$KEYWORD', 'Hauptstraße 12, Musterstadt', 'high', 'Anrufer',
              'Rauch aus dem 2. OG', 'dispatched');
    INSERT OR REPLACE INTO settings (key, value) VALUES
      ('fax_mode', 'true'), ('printer_names', '$QUEUE'), ('theme_mode', '$1'),
      ('hall_display_enabled', 'false');"
}
# Gong and speech as the log says they were handed to the engine, against what
# SDL's disk driver wrote (16-bit samples): the sounding stretch must be as long.
audio_played() { # RAW LOG
  local expected
  expected=$(sed -n 's/.*\(Gong\|Sprach\) PCM geladen (\([0-9]*\) Samples.*/\2/p' "$2" | awk '{s += $1} END {print s + 0}')
  [ "$expected" -gt 22050 ] || return 1
  python3 - "$1" "$expected" <<'PY'
import array, sys
data = open(sys.argv[1], "rb").read()
samples = array.array("h")
samples.frombytes(data[: len(data) // 2 * 2])
loud = [i for i, v in enumerate(samples) if abs(v) > 64]
span = loud[-1] - loud[0] if loud else 0
expected = int(sys.argv[2])
print(f"  sounding stretch {span} samples of {expected} handed to the engine, peak {max(map(abs, samples), default=0)}")
sys.exit(0 if 0.97 * expected <= span <= expected + 22050 else 1)
PY
}
# The printed page against the archived sheet, both drawn at 20 dpi and blurred
# (the driver's pixels fall a little apart): text cannot be read back from what
# Wine's PostScript driver prints, so the pages are compared. Seen: the same sheet
# 0.009, the test page against the sheet 0.035.
same_page() { # PRINTED ARCHIVED
  pdftoppm -r 20 -gray -singlefile "$1" "$OUT/printed" && pdftoppm -r 20 -gray -singlefile "$2" "$OUT/archived" || return 1
  convert "$OUT/printed.pgm" -blur 0x2 "$OUT/printed.pgm" && convert "$OUT/archived.pgm" -blur 0x2 "$OUT/archived.pgm" || return 1
  local rmse
  rmse=$(compare -metric RMSE "$OUT/printed.pgm" "$OUT/archived.pgm" null: 2>&1 | sed -n 's/.*(\(.*\))/\1/p')
  echo "  printed page against the archived sheet: RMSE $rmse"
  awk -v r="$rmse" 'BEGIN { exit !(r != "" && r < 0.02) }'
}
a4() { pdfinfo "$1" 2>/dev/null | grep -q "Page size: *595\(\.[0-9]*\)\? x 842"; }
printed=$CUPS_DIR/out/$QUEUE.pdf

if [ -f "$DOCS/Talvorn/talvorn.db" ]; then
  echo "Alarm from the overview (dark theme)"
  end_program
  seed dark
  export SDL_DISKAUDIOFILE
  SDL_DISKAUDIOFILE=$(winpath "$OUT/alarm-audio.raw")
  start_program "$OUT/talvorn-3.log"
  shot 04-dark-launcher
  # Launcher: Einsatzerfassung, Alarm-Monitor, Einsatzübersicht, Einstellungen.
  keys "$window" Tab Tab Return
  monitor=$(window_named Alarm-Monitor)
  check "the launcher opens the alarm monitor" test -n "$monitor"
  keys "$window" Tab Return
  overview=$(window_named "Einsatzübersicht")
  check "the launcher opens the incident overview" test -n "$overview"
  sleep 2
  shot 05-dark-overview
  # Down to the row's EINSATZ STARTEN, Enter; the question starts on "Abbrechen".
  keys "$overview" Down Return
  sleep 1
  shot 06-dark-alarm-question
  keys "$overview" Tab Return
  sheet="$DOCS/Talvorn/depeschen/Depesche_${NUMBER}_$KEYWORD.pdf"
  check "the dispatch sheet is archived in Documents\\Talvorn\\depeschen" wait_for_file "$sheet" 60
  text=$(pdftotext "$sheet" - 2>/dev/null || true)
  check "the archived sheet names the two alarmed units and not the third" \
    bash -c '[[ "$1" == *"$2"* && "$1" == *"$3"* && "$1" != *"$4"* ]]' _ "$text" "$HLF" "$DLK" "$RTW"
  check "the sheet reaches the CUPS queue $QUEUE through Wine's printing" wait_for_file "$printed" 60
  for _ in $(seq 30); do [ -z "$(lpstat -o 2>/dev/null)" ] && break; sleep 1; done
  cp "$printed" "$OUT/printed-sheet.pdf" 2>/dev/null || true
  check "the printed sheet is A4" a4 "$OUT/printed-sheet.pdf"
  check "the printed sheet is the archived one" same_page "$OUT/printed-sheet.pdf" "$sheet"
  rm -f "$printed"
  workspace=$(window_named Leitstelle)
  check "the incident's workspace opens" test -n "$workspace"
  keys "$monitor"
  sleep 2
  shot 07-dark-alarm-card
  log3=$(ls -t "$DOCS"/Talvorn/logs/session_*.log | head -n 1)
  played=""
  for _ in $(seq 60); do
    if audio_played "$OUT/alarm-audio.raw" "$log3" >"$OUT/audio-check.txt"; then played=1; break; fi
    sleep 1
  done
  cat "$OUT/audio-check.txt"
  check "gong and speech are played whole into SDL's disk file" test -n "$played"

  # Closing the incident: the title bar's "Einsatz beenden", then the question's confirm.
  if [ -n "$workspace" ]; then
    keys "$workspace"
    shot 08-dark-workspace
    keys "$workspace" Tab Tab Tab Tab Tab Tab Tab Tab Return
    sleep 1
    shot 09-dark-close-question
    keys "$workspace" Tab Return
    report="$DOCS/Talvorn/einsaetze/Einsatzbericht_${NUMBER}_$KEYWORD.pdf"
    check "closing the incident writes its report" wait_for_file "$report" 60
    check "the report is the incident's" \
      bash -c 'pdftotext "$1" - | grep -q "OFFIZIELLER EINSATZBERICHT" && pdftotext "$1" - | grep -q "$2"' _ "$report" "$NUMBER"
  fi

  # Settings, "Hardware-Alarmierung": the stick on COM5, then the test print.
  keys "$window" Tab Return
  settings=$(window_named Einstellungen)
  check "the launcher opens the settings" test -n "$settings"
  if [ -n "$settings" ]; then
    keys "$settings" Tab Tab Tab Tab Tab Tab Return
    sleep 1
    # Into the opened card: the COM port list, Down to COM5, on to "Verbinden".
    keys "$settings" Tab Down Tab Tab Return
    for _ in $(seq 20); do grep -q "answered" "$OUT/pty_stick.log" && break; sleep 1; done
    sleep 2
    shot 10-dark-settings-stick
    check "the program connects to the stick on COM5" \
      test "$(sqlite3 "$DOCS/Talvorn/talvorn.db" "SELECT value FROM settings WHERE key = 'com_port'")" = COM5
    check "the stick's answer reaches the program at the first query" \
      test "$(grep -c "answered a version query" "$OUT/pty_stick.log")" = 1
    # "Verbinden" gave the focus on while it waited: from "Alarmfax-Druck" on to
    # "Testdruck", past the printer, the sheet's three fields, the two announcement
    # fields, the three gongs, the three expected times and "Testdurchsage" (the
    # count follows the card: the screenshot shows where the focus stands).
    keys "$settings" Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
    shot 11-dark-settings-test-print
    keys "$settings" Return
    check "the test print reaches the CUPS queue" wait_for_file "$printed" 60
    for _ in $(seq 30); do [ -z "$(lpstat -o 2>/dev/null)" ] && break; sleep 1; done
    cp "$printed" "$OUT/printed-test-page.pdf" 2>/dev/null || true
    check "the test page is A4" a4 "$OUT/printed-test-page.pdf"
    check "the log counts the test page as handed over" \
      grep -q "Testseite an 1 von 1 Druckern übergeben" "$(ls -t "$DOCS"/Talvorn/logs/session_*.log | head -n 1)"
    rm -f "$printed"
  fi

  # The same windows in the light theme, with a second alarm for the card.
  echo "The windows in the light theme"
  end_program
  seed light
  sqlite3 "$DOCS/Talvorn/talvorn.db" "
    UPDATE units SET assignedIncidentId = 'i-043' WHERE id = 'u-rtw';
    INSERT OR REPLACE INTO incidents (id, incidentNumber, keyword, address, priority, reporter, remarks, status)
      VALUES ('i-043', '2024-043', 'RD 1 Sturz', 'Lindenweg 3, Musterstadt', 'medium', 'Nachbarin', '', 'dispatched');
    DELETE FROM incidents WHERE id = 'i-042';"
  start_program "$OUT/talvorn-4.log"
  shot 12-light-launcher
  keys "$window" Tab Tab Return
  monitor=$(window_named Alarm-Monitor)
  keys "$window" Tab Return
  overview=$(window_named "Einsatzübersicht")
  sleep 2
  shot 13-light-overview
  keys "$overview" Down Return
  sleep 1
  keys "$overview" Tab Return
  workspace=$(window_named Leitstelle)
  check "light theme: the second alarm opens its workspace" test -n "$workspace"
  keys "$monitor"
  sleep 2
  shot 14-light-alarm-card
  [ -n "$workspace" ] && keys "$workspace" && shot 15-light-workspace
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
