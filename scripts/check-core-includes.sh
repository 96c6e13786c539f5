#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a file under src/core includes a screen header (src/ui) or a
# QtWidgets header in any spelling: <QtWidgets/QWidget>, <QtWidgets>, <QWidget>,
# <qwidget.h>, "QtWidgets/qlabel.h", ...
#   check-core-includes.sh QTWIDGETS_INCLUDE_DIR [FOLDER]   (FOLDER: src/core)
#   check-core-includes.sh QTWIDGETS_INCLUDE_DIR --self-test
set -euo pipefail
cd "$(dirname "$0")/.."
widgets_dir=${1:?"Ordner der QtWidgets-Header fehlt"}
[ -d "$widgets_dir" ] || { echo "Kein Ordner: $widgets_dir" >&2; exit 2; }

# Every header name the QtWidgets module installs, one per line.
widget_names=$(ls "$widgets_dir")

# Prints "file:line: include" for every forbidden include below $1.
offending() {
  grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^>"]+[>"]' "$1" |
    while IFS= read -r hit; do
      target=$(sed -E 's/^[^#]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"].*$/\1/' <<<"${hit#*:*:}")
      base=${target##*/}
      if [[ $target == QtWidgets || $target == QtWidgets/* || $target == ui/* || $target == */ui/* ]]; then
        echo "$hit"
      elif [[ $target != */* ]] && grep -qxF -- "$base" <<<"$widget_names"; then
        echo "$hit"
      fi
    done
}

if [ "${2:-}" = "--self-test" ]; then
  dir=$(mktemp -d)
  trap 'rm -rf "$dir"' EXIT
  failed=0
  for spelling in '<QtWidgets/QWidget>' '<QWidget>' '<QtWidgets>' '<qwidget.h>' '"QtWidgets/qlabel.h"' \
      '<QtWidgets/qpushbutton.h>' '"ui/widgets/snack_bar.h"' '"../../ui/app/talvorn_app.h"' '<QApplication>'; do
    rm -f "$dir"/*
    printf '// x\n#include <QString>\n  #  include %s\n' "$spelling" >"$dir/bad.cpp"
    if [ -z "$(offending "$dir")" ]; then
      echo "nicht erkannt: #include $spelling" >&2
      failed=1
    fi
  done
  rm -f "$dir"/*
  printf '#include <QString>\n#include <QtGui/QColor>\n#include <QGuiApplication>\n#include "core/model/unit.h"\n#include "core/services/gui_free.h"\n' >"$dir/good.h"
  if [ -n "$(offending "$dir")" ]; then
    echo "zu Unrecht gemeldet: $(offending "$dir")" >&2
    failed=1
  fi
  exit $failed
fi

found=$(offending "${2:-src/core}")
if [ -n "$found" ]; then
  echo "$found"
  echo "src/core bindet Bildschirm- oder QtWidgets-Header ein (oben); core bleibt ohne Widgets." >&2
  exit 1
fi
