#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# A radio stick on a pseudo-terminal, for the Windows program under Wine: links
# the Wine prefix's COM port (dosdevices/comN) to the terminal's program end and
# answers every version query "V" with the stick's firmware line until ended.
#   pty_stick.py WINEPREFIX COM_NAME     prints "ready <pty>" once linked
import os
import sys
import tty

prefix, com = sys.argv[1], sys.argv[2].lower()
master, slave = os.openpty()
tty.setraw(master)
tty.setraw(slave)
link = os.path.join(prefix, "dosdevices", com)
if os.path.lexists(link):
    os.remove(link)
os.symlink(os.ttyname(slave), link)
print("ready", os.ttyname(slave), flush=True)
buffer = b""
while True:
    chunk = os.read(master, 256)
    if not chunk:
        break
    buffer += chunk
    while b"\n" in buffer:
        line, buffer = buffer.split(b"\n", 1)
        if line.rstrip(b"\r") == b"V":
            os.write(master, b"V 1.67 nanoCUL868\r\n")
            print("answered a version query", flush=True)
