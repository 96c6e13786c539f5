#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a file under src/core
#  - includes a screen header (src/ui) or a QtWidgets header in any spelling:
#    <QtWidgets/QWidget>, <QtWidgets>, <QWidget>, <qwidget.h>, "QtWidgets/qlabel.h", ...
#  - includes a core folder of a higher layer than its own (see `layers` below),
#    names a core folder that has no layer, or reaches another folder by "../".
#   check-core-includes.sh QTWIDGETS_INCLUDE_DIR [FOLDER]   (FOLDER: src/core)
#   check-core-includes.sh QTWIDGETS_INCLUDE_DIR --self-test
set -euo pipefail
cd "$(dirname "$0")/.."
widgets_dir=${1:?"Ordner der QtWidgets-Header fehlt"}
[ -d "$widgets_dir" ] || { echo "Kein Ordner: $widgets_dir" >&2; exit 2; }

# The one way between core's folders, lowest layer first: a file includes its own
# layer and the layers below, never one above. Outputs know nothing of windows;
# the state store talks to the master through the window channel (ipc); the hub
# works on the store; the master's features use the hub; app puts it together.
layers=(
  "text json platform"
  "model log async settings legal theme"
  "database exercise_day geo"
  "outputs"
  "ipc"
  "state"
  "hub"
  "master_features"
  "app"
)

# Prints the layer number of core folder $1, or nothing.
layer_of() {
  local i
  for i in "${!layers[@]}"; do
    if [[ " ${layers[$i]} " == *" $1 "* ]]; then
      echo "$i"
      return
    fi
  done
}

# Every header name the QtWidgets module installs, one per line.
widget_names=$(ls "$widgets_dir")

# Prints "file:line: include  (reason)" for every forbidden include below core
# folder $1 (whose subfolders are the layer folders).
offending() {
  local root=${1%/}
  grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^>"]+[>"]' "$root" |
    while IFS= read -r hit; do
      file=${hit%%:*}
      target=$(sed -E 's/^[^#]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"].*$/\1/' <<<"${hit#*:*:}")
      base=${target##*/}
      if [[ $target == QtWidgets || $target == QtWidgets/* || $target == ui/* || $target == */ui/* ]]; then
        echo "$hit  (Bildschirm/QtWidgets)"
        continue
      elif [[ $target != */* ]] && grep -qxF -- "$base" <<<"$widget_names"; then
        echo "$hit  (QtWidgets)"
        continue
      fi
      [[ $target == core/* || $target == ../* || $target == */../* ]] || continue
      if [[ $target != core/* ]]; then
        echo "$hit  (mit ../ an der Schichtprüfung vorbei; core/… schreiben)"
        continue
      fi
      rel=${file#"$root"/}
      from=${rel%%/*}
      to=${target#core/}
      to=${to%%/*}
      from_layer=$(layer_of "$from")
      to_layer=$(layer_of "$to")
      if [ -z "$from_layer" ] || [[ $rel != */* ]]; then
        echo "$hit  (Ordner ${from} hat keine Schicht)"
      elif [ -z "$to_layer" ]; then
        echo "$hit  (Ordner ${to} hat keine Schicht)"
      elif ((to_layer > from_layer)); then
        echo "$hit  (${from} liegt unter ${to})"
      fi
    done
}

if [ "${2:-}" = "--self-test" ]; then
  dir=$(mktemp -d)
  trap 'rm -rf "$dir"' EXIT
  failed=0
  # $1: folder below the core root, $2: file content; expects a finding (bad) or none (good).
  expect() {
    rm -rf "${dir:?}"/*
    mkdir -p "$dir/$2"
    printf '%b' "$3" >"$dir/$2/x.cpp"
    found=$(offending "$dir")
    if [ "$1" = bad ] && [ -z "$found" ]; then
      echo "nicht erkannt in $2: $3" >&2
      failed=1
    elif [ "$1" = good ] && [ -n "$found" ]; then
      echo "zu Unrecht gemeldet: $found" >&2
      failed=1
    fi
  }
  for spelling in '<QtWidgets/QWidget>' '<QWidget>' '<QtWidgets>' '<qwidget.h>' '"QtWidgets/qlabel.h"' \
      '<QtWidgets/qpushbutton.h>' '"ui/widgets/snack_bar.h"' '"../../ui/app/talvorn_app.h"' '<QApplication>'; do
    expect bad model "// x\n#include <QString>\n  #  include $spelling\n"
  done
  # Against the layers: an output reaching the hub or the window channel, the
  # channel or the store reaching up, the hub reaching a feature or app, a
  # foundation reaching a higher folder, folders without a layer, a way round.
  for bad in 'outputs/print:core/hub/master_hub.h' 'outputs/radio:core/ipc/window_protocol.h' \
      'outputs/tts:core/state/incident_provider.h' 'ipc:core/master_features/hall_display/hall_display.h' \
      'ipc:core/app/window_context.h' 'state:core/hub/master_hub.h' 'hub:core/app/window_config.h' \
      'hub:core/master_features/hall_display/hall_display.h' 'geo:core/outputs/web/web_identity.h' \
      'master_features/exercise_plan:core/app/window_context.h' 'model:core/database/database_helper.h' \
      'services/web:core/model/unit.h' 'state:core/services/web/web_address.h' 'hub:../app/window_config.h'; do
    expect bad "${bad%%:*}" "#include \"${bad#*:}\"\n"
  done
  for good in 'app:core/hub/master_hub.h' 'app:core/master_features/hall_display/hall_display.h' \
      'master_features/exercise_plan:core/hub/master_hub.h' 'master_features/hall_display:core/state/incident_provider.h' \
      'hub:core/state/alarm_sequence.h' 'hub:core/outputs/tts/speech_output.h' 'state:core/ipc/window_protocol.h' \
      'state:core/outputs/report/incident_report_writer.h' 'outputs/web:core/geo/tile_id.h' \
      'outputs/print:core/outputs/documents/pdf_canvas.h' 'database:core/model/unit.h' 'model:core/json/json_text.h'; do
    expect good "${good%%:*}" "#include <QString>\n#include <QtGui/QColor>\n#include <QGuiApplication>\n#include \"${good#*:}\"\n"
  done
  exit $failed
fi

found=$(offending "${2:-src/core}")
if [ -n "$found" ]; then
  echo "$found"
  order=$(printf ' < %s' "${layers[@]}")
  echo "src/core bindet verbotene Header ein (oben): core bleibt ohne Bildschirme und QtWidgets, und eine" \
    "Datei bindet nur ihre eigene Schicht oder tiefere ein: ${order:3}." >&2
  exit 1
fi
