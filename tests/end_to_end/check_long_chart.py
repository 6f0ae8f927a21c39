#!/usr/bin/env python3
"""A long run's PLAN.SVG opens in the usual converters: Berlin over 399
nights with twelve targets (before, one drawing of 912 x 153,961 pixels,
past the 32,767 pixels cairo's images and so rsvg-convert allow).

- The drawing is at most 32,767 pixels wide and tall, and rsvg-convert
  turns it into a picture of that size.
- Its columns stand side by side, each within the drawing.
- Every night has its row once in the plan's chart and once in each
  target's, in date order, as PLAN.TXT has them; a section that goes on
  in the next column is titled there as continued.
- Each target's rows show its usable window, high in the dark, along
  their foot, in the window's moon-down colour where the moon is down (a
  month of nights at least for each target that reaches the limit).

    check_long_chart.py path/to/vesperin
"""

import os
import re
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

import failure_report

SVG = "{http://www.w3.org/2000/svg}"
LARGEST = 32767
TARGETS = ["M1", "M8", "M13", "M16", "M20", "M27", "M31", "M42", "M45", "M51", "M57", "M101"]
OPTIONS = ["--lon", "13.4", "--lat", "52.5", "--tz", "Europe/Berlin", "--name", "Berlin", "--start", "2024-01-01",
           "--nights", "399"] + sum((["--target", t] for t in TARGETS), [])
FREE_WINDOW = "#1fb83c"


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n"
    return struct.unpack(">II", head[16:24])


def main():
    program = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as work:
        subprocess.run([program, "plan", "--dir", work] + OPTIONS, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, check=True)
        with open(os.path.join(work, "PLAN.TXT"), encoding="utf-8", newline="") as f:
            text = f.read().split("\r\n")
        svg = os.path.join(work, "PLAN.SVG")
        root = ET.parse(svg).getroot()
        width, height = float(root.get("width")), float(root.get("height"))
        if width > LARGEST or height > LARGEST:
            failures.append("a drawing of %g x %g pixels" % (width, height))
        png = os.path.join(work, "chart.png")
        converted = subprocess.run(["rsvg-convert", svg, "-o", png], capture_output=True, text=True)
        if converted.returncode != 0:
            failures.append("rsvg-convert failed: %s" % converted.stderr.strip())
        elif png_size(png) != (int(round(width)), int(round(height))):
            failures.append("rsvg-convert made %s of a %g x %g drawing" % (png_size(png), width, height))

    columns = [g for g in root if g.get("class") == "column"]
    if not columns:
        failures.append("a 399-night chart of twelve targets in one column")
    for g in columns:
        shift = float(re.fullmatch(r"translate\(([\d.]+) 0\)", g.get("transform")).group(1))
        if shift + 912 > width:
            failures.append("a column at %g past the drawing's width %g" % (shift, width))
    continued = [t.text for t in root.iter(SVG + "text") if t.get("class") == "continued"]

    dates = [line[:10] for line in text if re.match(r"^\d{4}-\d\d-\d\d ", line)][:399]
    rows = [g.get("data-date") for g in root.iter(SVG + "g") if g.get("class") == "night"]
    if rows != dates:
        failures.append("the plan's chart has %d rows for %d nights" % (len(rows), len(dates)))
    sections = {}
    for g in root.iter(SVG + "g"):
        if g.get("class") == "target":
            sections.setdefault(g.get("data-label"), []).append(g)
    if len(sections) != len(TARGETS):
        failures.append("%d target charts for %d targets" % (len(sections), len(TARGETS)))
    for label, parts in sections.items():
        nights = [r for part in parts for r in part.iter(SVG + "g") if r.get("class") == "target-night"]
        if [r.get("data-date") for r in nights] != dates:
            failures.append("%s: %d rows for %d nights" % (label, len(nights), len(dates)))
        if len(parts) > 1 and not any(label in (c or "") for c in continued):
            failures.append("%s goes on in another column untitled" % label)
        titles = [t.text for t in parts[0].iter(SVG + "text") if t.get("class") == "target-title"]
        if "never reaches" in " ".join(titles):
            continue
        windows = sum(1 for r in nights for rect in r.iter(SVG + "rect")
                      if rect.get("class") == "window" and rect.get("fill") == FREE_WINDOW)
        if windows < 30:
            failures.append("%s: its moon-free window shown on %d nights" % (label, windows))
    return failure_report.report(failures)


if __name__ == "__main__":
    sys.exit(main())
