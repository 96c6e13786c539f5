#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders every raster form of the application icon from assets/icons/app_icon.svg:
# the window icon (PNG, ICO), the launcher logo and the desktop menu's hicolor sizes.
# The results are committed; run again after changing the drawing:
#   bash tools/icon/render_icons.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
command -v rsvg-convert >/dev/null || { echo "rsvg-convert fehlt (librsvg2-bin)" >&2; exit 1; }
command -v convert >/dev/null || { echo "convert fehlt (imagemagick)" >&2; exit 1; }

svg=assets/icons/app_icon.svg
hicolor=packaging/linux/icons/hicolor
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

render() { rsvg-convert -w "$1" -h "$1" "$svg" -o "$2"; }

for size in 16 22 24 32 48 64 128 256 512; do
  mkdir -p "$hicolor/${size}x${size}/apps"
  render "$size" "$hicolor/${size}x${size}/apps/de.varnholt.talvorn.png"
done
mkdir -p "$hicolor/scalable/apps"
cp "$svg" "$hicolor/scalable/apps/de.varnholt.talvorn.svg"

render 256 assets/icons/app_icon.png
cp assets/icons/app_icon.png assets/images/logo.png
for size in 16 24 32 48 64 256; do render "$size" "$tmp/$size.png"; done
convert "$tmp"/16.png "$tmp"/24.png "$tmp"/32.png "$tmp"/48.png "$tmp"/64.png "$tmp"/256.png \
  assets/icons/app_icon.ico
