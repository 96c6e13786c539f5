#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a built tree and checks it as a user meets it:
# lintian, the desktop entry, the AppStream data, and the program unpacked into a
# private root, started there with a private HOME and ended like a closed window.
#   bash scripts/check-package.sh [BUILD_DIR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
app_id=de.varnholt.talvorn

for tool in cpack lintian dpkg-deb desktop-file-validate appstreamcli hardening-check; do
  command -v "$tool" >/dev/null || { echo "$tool fehlt: bash scripts/install-deps.sh" >&2; exit 1; }
done

work=$(mktemp -d)
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill -KILL "$program_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FEHLER: $*" >&2; exit 1; }

echo "== Paket bauen"
cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/talvorn_*.deb)
dpkg-deb --field "$deb"

echo "== lintian"
# Every warning that stays is overridden in packaging/linux/lintian-overrides with its reason.
lintian --fail-on error,warning --display-info --show-overrides "$deb" || fail "lintian"

echo "== Entpacken"
root="$work/root"
dpkg-deb -x "$deb" "$root"
# Links into the packages this one depends on (fonts, espeak-ng's data) lead to the
# host's copies, as if those packages were installed into the root too.
while IFS= read -r -d '' link; do
  target=$(readlink "$link")
  case "$target" in
    /*) system="$target" ;;
    *) resolved=$(realpath -m "$(dirname "$link")/$target")
       [ -e "$resolved" ] && continue
       system="${resolved#"$root"}" ;;
  esac
  [ -e "$system" ] || fail "${link#"$root"} zeigt auf $system, das kein installiertes Paket liefert"
  if [ "${target#/}" = "$target" ]; then
    mkdir -p "$(dirname "$resolved")"
    ln -sfn "$system" "$resolved"
  fi
done < <(find "$root" -type l -print0)

echo "== Härtung"
# Debian's hardening flags (cmake/hardening.cmake) on everything that parses
# outside input: the program, the audio engine and the synthesiser. Two checks
# are left to other means: control-flow protection is not among Debian 12's
# flags (hardening-check reports Debian's own /usr/bin/ls the same way), and
# fortify replaces only calls whose buffer size the compiler knows, which these
# programs do not make; that the flag was given is read from the build instead.
libdir=$(dirname "$(find "$root/usr/lib" -name libharnex.so | head -n1)")
for binary in "$root/usr/bin/talvorn" "$libdir/libharnex.so" "$libdir/piper"; do
  hardening-check --nofortify --nocfprotection "$binary" || fail "hardening-check ${binary#"$root"}"
done
for source in src/main.cpp native/harnex/harnex.cpp tools/piper_espeak/main.cpp; do
  grep -F "/$source" "$build/compile_commands.json" | grep -q -- "-D_FORTIFY_SOURCE=2" ||
    fail "$source ohne -D_FORTIFY_SOURCE=2 übersetzt"
done

echo "== Lizenztexte"
# Every text the licence page shows comes with the package.
python3 - "$root/usr/share/talvorn/assets" <<'PY' || fail "Lizenztexte fehlen im Paket"
import json, os, sys
assets = sys.argv[1]
listed = json.load(open(os.path.join(assets, "licenses", "components.json")))["components"]
missing = [f for c in listed for f in c["files"]
           if not (os.path.isfile(os.path.join(assets, f)) and os.path.getsize(os.path.join(assets, f)) > 0)]
for f in missing:
    print("fehlt:", f, file=sys.stderr)
sys.exit(1 if missing else 0)
PY
grep -q "^License: GPL-3+" "$root/usr/share/doc/talvorn/copyright" || fail "copyright nennt GPL-3+ nicht"

echo "== Desktop-Eintrag, AppStream, Symbol"
desktop-file-validate "$root/usr/share/applications/$app_id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli"
for icon in scalable/apps/$app_id.svg 48x48/apps/$app_id.png 256x256/apps/$app_id.png; do
  [ -s "$root/usr/share/icons/hicolor/$icon" ] || fail "Symbol fehlt: $icon"
done

echo "== Version"
version=$(dpkg-deb --field "$deb" Version)
expected="talvorn ${version%%+*} (Build ${version#*+})"
answer=$("$root/usr/bin/talvorn" --version)
[ "$answer" = "$expected" ] || fail "--version: '$answer', erwartet '$expected'"

echo "== Sprachsynthese aus dem Paket"
assets="$root/usr/share/talvorn/assets"
echo "Probealarm für das Löschfahrzeug" |
  "$assets/tts/piper/linux/piper" --model "$assets/tts/model/de_DE-orvik-high.onnx" \
    --output_file "$work/probe.wav" --espeak_data "$assets/tts/piper/linux/espeak-ng-data" ||
  fail "Synthesizer"
[ "$(head -c 4 "$work/probe.wav")" = "RIFF" ] || fail "Synthesizer schrieb keine WAV-Datei"

echo "== Programmstart mit eigenem HOME"
home="$work/home"
mkdir -p "$home" "$work/run"
chmod 700 "$work/run"
env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$work/run" LANG=C.UTF-8 \
  QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy \
  "$root/usr/bin/talvorn" >"$work/talvorn.out" 2>&1 &
program_pid=$!
data="$home/Documents/Talvorn"
ready="CyberneticTtsOrchestrator erfolgreich initialisiert"
for _ in $(seq 1200); do
  grep -qs "$ready" "$data"/logs/session_*.log && break
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
log=$(ls "$data"/logs/session_*.log 2>/dev/null | head -n1 || true)
[ -n "$log" ] || { cat "$work/talvorn.out"; fail "kein Sitzungsprotokoll unter $data/logs"; }
grep -q "$ready" "$log" || { cat "$log" "$work/talvorn.out"; fail "Start nicht abgeschlossen"; }
[ -s "$data/talvorn.db" ] || fail "keine Datenbank unter $data"
# The engine library is the package's, not one of the build tree.
grep -q "Bibliothek geladen: $root/usr/lib/.*talvorn/libharnex.so" "$log" ||
  { cat "$log"; fail "libharnex nicht aus dem Paket geladen"; }
kill -TERM "$program_pid"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || { cat "$work/talvorn.out"; fail "Programm endete mit $status nach SIGTERM"; }
if grep -q "\[ERROR\]" "$log"; then cat "$log"; fail "Fehler im Sitzungsprotokoll"; fi

echo "Paket in Ordnung: $(basename "$deb")"
