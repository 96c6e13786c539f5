#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Stand-ins for the program's web services on 127.0.0.1, for trying the
program by hand without internet: street tiles, address search, current
weather, the radar index and radar tiles, and a WMS with a radar layer.
Loopback only.

    python3 tests/support/local_web_services.py [port]

Point the settings at it: map_tile_url = http://127.0.0.1:PORT/tiles/{z}/{x}/{y}.png,
geocoding_url, weather_url and radar_index_url = http://127.0.0.1:PORT,
radar_tile_url = http://127.0.0.1:PORT/radar; for the radar source "dwd",
radar_wms_url = http://127.0.0.1:PORT/geoserver/dwd/wms.
"""
import functools
import json
import math
import re
import struct
import sys
import time
import zlib
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlparse

# Addresses the search knows: the start of the text and its hits, best first
# (where it lies, the name the service gives it, its class and type).
PLACES = {
    "hauptstra": [("52.5200066", "13.404954", "Hauptstraße, Mitte, Berlin", "highway", "residential")],
    "am markt": [("52.5163", "13.4007", "Am Markt, Mitte, Berlin", "highway", "pedestrian")],
    "domplatz": [
        ("50.9775", "11.0290", "Domplatz 1, Altstadt, Erfurt, Thüringen", "place", "house"),
        ("50.9770", "11.0240", "Domplatz, Altstadt, Erfurt, Thüringen", "highway", "pedestrian"),
        ("51.4830", "11.9690", "Domplatz, Halle (Saale), Sachsen-Anhalt", "place", "square"),
        ("52.1240", "11.6340", "Domplatz, Magdeburg, Sachsen-Anhalt", "highway", "residential"),
        ("50.9412", "6.9582", "Domplatz, Köln, Nordrhein-Westfalen", "amenity", "parking"),
    ],
}


def png(width, height, pixel):
    """An RGBA PNG whose pixel (x, y) is pixel(x, y) -> (r, g, b, a)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    chunk = lambda kind, data: (struct.pack(">I", len(data)) + kind + data
                                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))


@functools.lru_cache(maxsize=512)
def street_tile(z, x, y):
    # Blocks of houses between streets; streets every 64 pixels, a main road on the tile edge.
    def pixel(px, py):
        if px < 3 or py < 3:
            return (255, 255, 255, 255)
        if px % 64 < 2 or py % 64 < 2:
            return (250, 246, 240, 255)
        shade = ((x * 7 + y * 13 + px // 64 * 3 + py // 64 * 5) % 4) * 6
        return (232 - shade, 228 - shade, 220 - shade, 255)
    return png(256, 256, pixel)


@functools.lru_cache(maxsize=512)
def radar_tile(z, x, y):
    # A band of rain across the world, heavier in its middle.
    size = 256 * (1 << z)
    def pixel(px, py):
        wy = (y * 256 + py) / size
        wx = (x * 256 + px) / size
        d = abs(wy - 0.33 - 0.02 * math.sin(wx * 40))
        if d > 0.012:
            return (0, 0, 0, 0)
        return (0, 120, 255, 200) if d > 0.006 else (0, 200, 80, 230)
    return png(256, 256, pixel)


HALF_WORLD = 6378137 * math.pi


@functools.lru_cache(maxsize=512)
def wms_map(bbox):
    # The same band of rain, drawn into a Web-Mercator box "minx,miny,maxx,maxy".
    minx, miny, maxx, maxy = map(float, bbox.split(","))
    def pixel(px, py):
        wx = (minx + (maxx - minx) * px / 256 + HALF_WORLD) / (2 * HALF_WORLD)
        wy = (HALF_WORLD - (maxy - (maxy - miny) * py / 256)) / (2 * HALF_WORLD)
        d = abs(wy - 0.33 - 0.02 * math.sin(wx * 40))
        if d > 0.012:
            return (0, 0, 0, 0)
        return (120, 40, 200, 200) if d > 0.006 else (230, 60, 60, 230)
    return png(256, 256, pixel)


def wms_capabilities():
    now = time.strftime("%Y-%m-%dT%H:%M:00.000Z", time.gmtime(time.time() // 300 * 300))
    return ('<WMS_Capabilities version="1.3.0" xmlns="http://www.opengis.net/wms"><Capability><Layer>'
            '<Layer queryable="1"><Name>dwd:Niederschlagsradar</Name><Title>Niederschlagsradar</Title>'
            '<Dimension name="time" units="ISO8601">2020-01-01T00:00:00.000Z/%s/PT5M</Dimension>'
            '</Layer></Layer></Capability></WMS_Capabilities>' % now).encode()


class Handler(BaseHTTPRequestHandler):
    def answer(self, status, body, kind):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        url = urlparse(self.path)
        query = parse_qs(url.query)
        m = re.match(r"^/tiles/(\d+)/(-?\d+)/(-?\d+)\.png$", url.path)
        if m:
            return self.answer(200, street_tile(*map(int, m.groups())), "image/png")
        m = re.match(r"^/radar/v2/radar/\d+/256/(\d+)/(-?\d+)/(-?\d+)/2/1_1\.png$", url.path)
        if m:
            return self.answer(200, radar_tile(*map(int, m.groups())), "image/png")
        if url.path == "/public/weather-maps.json":
            now = int(time.time()) // 600 * 600
            past = [{"time": now - 600 * i, "path": "/v2/radar/%d" % (now - 600 * i)} for i in (2, 1, 0)]
            body = {"version": "2.0", "generated": now, "host": "http://127.0.0.1",
                    "radar": {"past": past, "nowcast": []}}
            return self.answer(200, json.dumps(body).encode(), "application/json")
        if url.path == "/geoserver/dwd/wms":
            request = query.get("REQUEST", [""])[0]
            if request == "GetCapabilities":
                return self.answer(200, wms_capabilities(), "text/xml")
            if request == "GetMap" and "BBOX" in query:
                return self.answer(200, wms_map(query["BBOX"][0]), "image/png")
            return self.answer(200, b'<ServiceExceptionReport version="1.3.0"><ServiceException>'
                               b'unknown request</ServiceException></ServiceExceptionReport>',
                               "application/vnd.ogc.se_xml")
        if url.path == "/v1/forecast":
            body = ('{"latitude":%s,"longitude":%s,"current":{"time":"now","interval":900,'
                    '"temperature_2m":7.0,"weather_code":61,"wind_speed_10m":14.4}}'
                    % (query.get("latitude", ["0"])[0], query.get("longitude", ["0"])[0]))
            return self.answer(200, body.encode(), "application/json")
        if url.path == "/search":
            text = query.get("q", [""])[0].lower()
            limit = max(1, min(int(query.get("limit", ["1"])[0] or 1), 50))
            hits = [{"lat": lat, "lon": lon, "display_name": name, "class": kind, "type": detail}
                    for start, places in PLACES.items() if text.startswith(start)
                    for (lat, lon, name, kind, detail) in places]
            return self.answer(200, json.dumps(hits[:limit]).encode(), "application/json")
        self.answer(404, b"not found", "text/plain")


if __name__ == "__main__":
    port = int(sys.argv[1]) if len(sys.argv) > 1 else 8765
    ThreadingHTTPServer(("127.0.0.1", port), Handler).serve_forever()
