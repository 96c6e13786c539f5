# SPDX-License-Identifier: GPL-3.0-or-later
"""The Windows package's notices, made from assets/licenses/components.json.

    python3 notices.py STAGE LICENSE NOTICES_OUT INSTALLER_LICENCE_OUT

Fails (exit 1) when a DLL in the laid-out folder STAGE belongs to no component,
or when a licence file a Windows component names is missing from the package.
Writes NOTICES_OUT (the list of components, their licences and where their texts
are in the package) and INSTALLER_LICENCE_OUT (that list, then the program's own
licence) for the installer's licence page.
"""
import json
import os
import sys

stage, licence, notices_out, installer_out = sys.argv[1:5]
assets = os.path.join(stage, "data", "assets")
components = json.load(open(os.path.join(assets, "licenses", "components.json"), encoding="utf-8"))["components"]
shipped = [c for c in components if "windows" in c.get("platforms", ["windows"])]

# Windows compares DLL names without case.
owner = {lib.lower(): c["name"] for c in shipped for lib in c.get("libraries", [])}
unlisted = sorted(
    os.path.relpath(os.path.join(d, f), stage).replace(os.sep, "\\")
    for d, _, files in os.walk(stage)
    for f in files
    if f.lower().endswith(".dll") and f.lower() not in owner
)


def present(relative):
    path = os.path.join(assets, relative)
    return os.path.isfile(path) and os.path.getsize(path) > 0


missing = sorted({f for c in shipped for f in c["files"] if not present(f)})
for dll in unlisted:
    print(f"DLL ohne Eintrag in assets/licenses/components.json: {dll}", file=sys.stderr)
for f in missing:
    print(f"Lizenztext fehlt im Paket: data\\assets\\{f}", file=sys.stderr)
if unlisted or missing:
    sys.exit(1)

lines = [
    "Talvorn - Lizenzhinweise",
    "",
    "Talvorn ist freie Software unter der GNU General Public License, Version 3",
    "oder (nach Ihrer Wahl) jeder neueren Version (LICENSE.txt). Das Paket enthält",
    "und nutzt die folgenden Bestandteile; ihre Lizenztexte liegen im",
    "Programmordner unter den genannten Pfaden.",
    "",
]
packaged = {f.lower() for _, _, files in os.walk(stage) for f in files}
for c in shipped:
    lines.append(f"{c['name']} - {c['licence']}")
    lines.append(f"  {c['usage']}")
    dlls = [lib for lib in c.get("libraries", []) if lib.lower().endswith(".dll")]
    in_package = [d for d in dlls if d.lower() in packaged]
    if in_package:
        lines.append("  Dateien: " + ", ".join(in_package))
    for f in c["files"]:
        lines.append("  Lizenz: data\\assets\\" + f.replace("/", "\\"))
    lines.append("")
text = "\r\n".join(lines)

with open(notices_out, "w", encoding="utf-8-sig", newline="") as out:
    out.write(text)
with open(installer_out, "w", encoding="utf-8-sig", newline="") as out:
    out.write(text + "\r\n" + "-" * 72 + "\r\n\r\n")
    out.write(open(licence, encoding="utf-8").read().replace("\r\n", "\n").replace("\n", "\r\n"))
