#!/usr/bin/env python3
"""Runs vesperin plan where the chart's event times crowd, meet the ends of
the row or follow a clock change, and reads PLAN.SVG as XML:

- every event time of a night's line in PLAN.TXT is a label in its row's
  group (London 2026-12-24: 15:55SS and 16:08MR; Tromso 2026-12-03: 12:07MS
  at the row's left end);
- no two labels of a row overlap, their widths estimated as the chart
  estimates them (a character 0.62 of the 8 px font), and every label lies
  inside the plot;
- a label stands at its civil time on the clock over the rows, or, where
  that would put it past an end of the row, just inside that end; so on a
  night the clocks change (Berlin 2024-03-30: 04:41TS after 02:00 became
  03:00) too;
- each month's rows stand under a clock of their own;
- a night without sunrise or sunset has the mark of midnight sun or polar
  night, as its sky is, and the legend explains the marks; no other night
  has one.

    check_chart_labels.py path/to/vesperin
"""

import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"
EVENT = re.compile(r"^\d\d:\d\d(SS|TE|MR|MS|TS|SR)$")
FONT_SIZE, CHARACTER_WIDTH = 8, 0.62
DAY = "#cfe6ff"
SKY = {"#cfe6ff", "#6f8fbf", "#0f1a33"}

# (name, options, {date: events its line must hold})
RUNS = [
    ("London", ["--lon", "-0.13", "--lat", "51.5", "--tz", "Europe/London", "--start", "2026-12-20", "--nights", "8"],
     {"2026-12-24": ["15:55SS", "16:08MR"]}),
    ("Tromso", ["--lon", "18.95", "--lat", "69.65", "--tz", "Europe/Oslo", "--start", "2026-01-01", "--nights", "365"],
     {"2026-12-03": ["12:07MS"]}),
    ("Berlin", ["--lon", "13.4", "--lat", "52.5", "--tz", "Europe/Berlin", "--start", "2024-01-01", "--nights", "399"],
     {"2024-03-30": ["04:41TS"]}),
    ("Haute-Provence", ["--lon", "5.71", "--lat", "43.93", "--tz", "Europe/Paris", "--start", "2026-09-01",
                        "--nights", "90"], {}),
]


def width(text):
    return len(text) * FONT_SIZE * CHARACTER_WIDTH


def run_plan(program, options):
    with tempfile.TemporaryDirectory() as work:
        subprocess.run([program, "plan", "--dir", work, "--name", "Site"] + options, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, check=True)
        with open(os.path.join(work, "PLAN.TXT"), encoding="utf-8", newline="") as f:
            text = f.read().split("\r\n")
        root = ET.parse(os.path.join(work, "PLAN.SVG")).getroot()
    lines = {line[:10]: line for line in text if re.match(r"^\d{4}-\d\d-\d\d ", line)}
    return lines, root


def check_run(program, name, options, musts):
    failures = []
    lines, root = run_plan(program, options)
    for date, events in musts.items():
        for event in events:
            if event not in lines.get(date, "").split():
                failures.append("%s: PLAN.TXT has no %s (the case this run is for)" % (date, event))

    clocks = [g for g in root.iter(SVG + "g") if g.get("class") == "clock"]
    labels = [(float(t.get("x")), t.text) for t in clocks[0].iter(SVG + "text")]
    x0, step = labels[0][0], (labels[1][0] - labels[0][0]) / 2
    left, right = x0, x0 + 24 * step

    # Document order: a clock before each month's first night, none between the nights of a month.
    month, previous = None, None
    for element in root:
        kind = element.get("class")
        if kind == "clock":
            previous = element
        elif kind == "night":
            date = element.get("data-date")
            starts = date[:7] != month
            if starts != (previous is not None and previous.get("class") == "clock"):
                failures.append("%s: %s" % (date, "no clock over its month" if starts else "a clock inside a month"))
            month, previous = date[:7], element

    marks = {"midnight-sun": 0, "polar-night": 0}
    rows = [g for g in root.iter(SVG + "g") if g.get("class") == "night"]
    if len(rows) != len(lines):
        failures.append("%d rows for %d nights" % (len(rows), len(lines)))
    for row in rows:
        date = row.get("data-date")
        line = lines.get(date, "")
        events = [token for token in line.split() if EVENT.match(token)]
        group = [g for g in row.iter(SVG + "g") if g.get("class") == "events"][0]
        texts = [(float(t.get("x")), float(t.get("y")), t.text) for t in group.iter(SVG + "text")]
        shown = [t[2] for t in texts]
        for event in events:
            if event not in shown:
                failures.append("%s: no label %s" % (date, event))
        for x, _, text in texts:
            half = width(text) / 2
            if x - half < left - 0.01 or x + half > right + 0.01:
                failures.append("%s: %s outside the plot (%.2f to %.2f)" % (date, text, x - half, x + half))
            if not EVENT.match(text):
                continue
            hours = (int(text[:2]) + int(text[3:5]) / 60 - 12) % 24
            wanted = x0 + hours * step
            # Moved in from an end, or at its time to within the minute it is rounded to.
            at = min(max(wanted, left + half), right - half)
            if abs(x - at) > step / 60 and not (text[:5] == "12:00" and abs(x - (right - half)) < 0.01):
                failures.append("%s: %s at x %.2f, its time is at %.2f" % (date, text, x, at))
        by_line = {}
        for x, y, text in texts:
            by_line.setdefault(y, []).append((x - width(text) / 2, x + width(text) / 2, text))
        for boxes in by_line.values():
            boxes.sort()
            for a, b in zip(boxes, boxes[1:]):
                if a[1] > b[0] + 0.01:
                    failures.append("%s: %s and %s overlap" % (date, a[2], b[2]))

        tokens = line.split()
        no_sun = not any(len(t) == 7 and t[5:] in ("SS", "SR") for t in tokens)
        sky = [r.get("fill") for r in row.iter(SVG + "rect") if r.get("fill") in SKY]
        circles = [c.get("class") for c in row.iter(SVG + "circle")]
        expected = ([] if not no_sun else ["midnight-sun"] if set(sky) == {DAY} else ["polar-night"])
        if circles != expected:
            failures.append("%s: marks %s, expected %s (%s)" % (date, circles, expected, line[16:64].strip()))
        for mark in circles:
            marks[mark] = marks.get(mark, 0) + 1
    legend = [g for g in root.iter(SVG + "g") if g.get("class") == "legend"][0]
    explained = {c.get("class") for c in legend.iter(SVG + "circle")}
    for mark, count in marks.items():
        if (count > 0) != (mark in explained):
            failures.append("%d rows of %s, the legend %s it" % (count, mark, "has" if mark in explained else "lacks"))
    if name == "Tromso" and not (marks["midnight-sun"] and marks["polar-night"]):
        failures.append("a year at Tromso without both polar marks: %s" % marks)
    return failures


def main():
    failed = 0
    for name, options, musts in RUNS:
        failures = check_run(sys.argv[1], name, options, musts)
        for failure in failures[:40]:
            print("%s: %s" % (name, failure))
        failed += bool(failures)
    print("%d passed, %d failed" % (len(RUNS) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
