#!/usr/bin/env python3
"""Renders the PLAN.SVG of a fixed run with a real SVG renderer
(rsvg-convert) and checks the colours a person sees at known places of the
first night, 1990 January 1 at 100 W, 40 N, zone typed -7 (the README's
worked example: 16:25SS 18:03TE 21:29MS 05:25TS 07:02SR 10:15MR, the moon up
from noon to 21:29):

- 14:30, moon up over the day: the moon's colour (in the band's middle, or
  beside the moon's altitude curve where it crosses the band there);
- 20:30, moon up in the dark: the moon's colour;
- 01:30, dark with the moon down: the dark colour;
- 06:30, morning twilight: the twilight colour;
- 09:30, day with the moon down: the day colour;
- 02:00 and 20:00, on hour lines: the line drawn over the dark and over the
  moon's band, not hidden under them.

A site name too long for the width is cut with an ellipsis in at most two
lines that fit, while the chart's <title> keeps it whole.

    check_chart_pixels.py path/to/vesperin
"""

import os
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

import failure_report

SVG = "{http://www.w3.org/2000/svg}"
COLOURS = {
    "day": (0xcf, 0xe6, 0xff),
    "twilight": (0x6f, 0x8f, 0xbf),
    "dark": (0x0f, 0x1a, 0x33),
    "moon": (0xff, 0x8c, 0x1a),
}


def read_png(path):
    """(width, height, rows of RGB tuples) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunk)
            assert depth == 8 and colour in (2, 6) and interlace == 0, (depth, colour, interlace)
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + length
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def near(a, b, tolerance=10):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


def plan(program, work, name):
    subprocess.run([program, "plan", "--dir", work, "--lon", "-100", "--lat", "40", "--zone", "-7", "--name", name,
                    "--start", "1990-01-01", "--nights", "10"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   check=True)
    return os.path.join(work, "PLAN.SVG")


def check_pixels(program):
    failures = []
    with tempfile.TemporaryDirectory() as work:
        svg = plan(program, work, "Test site")
        png = os.path.join(work, "plan.png")
        subprocess.run(["rsvg-convert", svg, "-o", png], check=True)
        root = ET.parse(svg).getroot()
        _, _, pixels = read_png(png)
    # The hour scale from the clock labels: "12" over hour 0, a label every two hours.
    clock = [g for g in root.iter(SVG + "g") if g.get("class") == "clock"][0]
    labels = [(float(t.get("x")), t.text) for t in clock.iter(SVG + "text")]
    x0, step = labels[0][0], (labels[1][0] - labels[0][0]) / 2
    if labels[0][1] != "12":
        failures.append("the clock starts at %s" % labels[0][1])
    row = [g for g in root.iter(SVG + "g") if g.get("data-date") == "1990-01-01"][0]
    bar = [r for r in row.iter(SVG + "rect") if r.get("class") != "moon"][0]
    top, height = float(bar.get("y")), float(bar.get("height"))
    middle = top + height / 2

    def colour_at(clock_hours, y):
        hours = (clock_hours - 12) % 24
        return pixels[int(round(y))][int(round(x0 + hours * step))]

    samples = [(14.5, "moon"), (20.5, "moon"), (1.5, "dark"), (6.5, "twilight"), (9.5, "day")]
    for clock_hours, expected in samples:
        seen = colour_at(clock_hours, middle)
        if expected == "moon" and not near(seen, COLOURS["moon"]):
            seen = next((colour_at(clock_hours, middle + dy) for dy in (-1, -2, 1)
                         if near(colour_at(clock_hours, middle + dy), COLOURS["moon"])), seen)
        if not near(seen, COLOURS[expected]):
            failures.append("%05.2f h: %s, expected %s %s" % (clock_hours, seen, expected, COLOURS[expected]))
    for clock_hours, under, y in ((2, "dark", top + 2), (20, "moon", middle)):
        seen = colour_at(clock_hours, y)
        if near(seen, COLOURS[under], 30):
            failures.append("%02d:00: the hour line is hidden under the %s (%s)" % (clock_hours, under, seen))
    return failures


def check_long_name(program):
    failures = []
    name = "The very long name of an observing site " * 8
    with tempfile.TemporaryDirectory() as work:
        root = ET.parse(plan(program, work, name.strip())).getroot()
    width = float(root.get("width"))
    lines = [t for t in root.iter(SVG + "text") if t.get("class") == "site"]
    if not 1 <= len(lines) <= 2:
        failures.append("%d lines of site name" % len(lines))
    for line in lines:
        # A sans-serif character is about 0.62 of the font size wide, or less.
        if float(line.get("x")) + len(line.text) * 14 * 0.62 > width:
            failures.append("site name line too wide: %r" % line.text)
    if not lines[-1].text.endswith("\u2026"):
        failures.append("the cut name ends without an ellipsis: %r" % lines[-1].text)
    if root.find(SVG + "title").text != "Night plan: " + name.strip():
        failures.append("the title does not hold the whole name")
    return failures


def main():
    failures = check_pixels(sys.argv[1]) + check_long_name(sys.argv[1])
    return failure_report.report(failures)


if __name__ == "__main__":
    sys.exit(main())
