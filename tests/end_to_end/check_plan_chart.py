#!/usr/bin/env python3
"""Runs nightplan on the checked-in runs and parses PLAN.SVG as XML: one row
per night of PLAN.TXT, in the same order, each row's sky shading covering the
whole noon-to-noon width, its moon-free time as in PLAN.TXT, and the site name
(which holds XML's special characters in one run) intact.

    check_plan_chart.py path/to/nightplan path/to/tests/end_to_end/data
"""

import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"
SKY_COLOURS = {"#cfe6ff", "#6f8fbf", "#0f1a33"}


def check_run(program, data, run):
    failures = []
    with tempfile.TemporaryDirectory() as work:
        for name in ("INITAL.DAT", "MOON.DAT", "SUN.DAT"):
            shutil.copy(os.path.join(data, run, name), work)
        subprocess.run([program], cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True)
        with open(os.path.join(work, "PLAN.TXT"), encoding="utf-8", newline="") as f:
            text = f.read().split("\r\n")
        root = ET.parse(os.path.join(work, "PLAN.SVG")).getroot()

    site = text[1][len("Site: "):]
    nights = [line for line in text if len(line) > 10 and line[4] == "-" and line[7] == "-"]
    title = root.find(SVG + "title")
    if title is None or title.text != "Night plan: " + site:
        failures.append("title %r, site %r" % (None if title is None else title.text, site))

    rows = [g for g in root.iter(SVG + "g") if g.get("class") == "night"]
    if len(rows) != len(nights):
        failures.append("%d rows for %d nights" % (len(rows), len(nights)))
    plot_width = None
    for row, night in zip(rows, nights):
        date = night[:10]
        if row.get("data-date") != date:
            failures.append("row %s for night %s" % (row.get("data-date"), date))
        # The moonlit shades lie over the sky, not in it.
        sky = [r for r in row.iter(SVG + "rect") if r.get("fill") in SKY_COLOURS and r.get("class") != "moonlit"]
        width = sum(float(r.get("width")) for r in sky)
        plot_width = plot_width or width
        if not sky or abs(width - plot_width) > 0.05:
            failures.append("%s: sky shading %.2f wide, rows are %.2f" % (date, width, plot_width))
        free = [t.text for t in row.iter(SVG + "text") if t.get("class") == "free"]
        vt = night[:night.index("VT")][-5:]
        if free != [vt + " VT"]:
            failures.append("%s: moon-free time %s, PLAN.TXT says %s" % (date, free, vt))
    return failures


def main():
    program, data = sys.argv[1], sys.argv[2]
    failed = 0
    for run in ("worked_run", "arctic_run"):
        failures = check_run(program, data, run)
        for failure in failures:
            print("%s: %s" % (run, failure))
        failed += bool(failures)
    print("%d passed, %d failed" % (2 - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
