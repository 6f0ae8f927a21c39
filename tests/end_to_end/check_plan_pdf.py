#!/usr/bin/env python3
"""Renders the PLAN.PDF of real runs with poppler (pdftoppm, at 72 pixels an
inch, a pixel a point) and reads its words with their places (pdftotext
-bbox), then checks what a person holding the printout sees:

- a page per month of the run, each headed by its month and holding the
  rows of that month's nights and no other;
- the paper: A4 (595 x 842 points) by default, letter (612 x 792) with
  --paper letter;
- on the first night of the README's worked example (1990-01-01 at 100 W,
  40 N, zone typed -7: the moon up from noon to 21:29, dark from 18:03 to
  05:25), found under its date and placed by the hours over the rows: the
  moon's colour at 14:30 and 20:30 (beside the moon's altitude curve and
  its dark edge where it crosses the band), the dark colour at 01:30, twilight at
  06:30, day at 09:30;
- white margins: nothing drawn within 30 points of an edge;
- a site name too wide for two lines (60 W's, the widest letter) is cut
  with an ellipsis that stays inside the page's margins, as measured, not
  estimated;
- at Tromso in the midnight sun, the sun's mark beside the date and the
  words "midnight sun"; in the polar night, "polar night".

    check_plan_pdf.py path/to/vesperin
"""

import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_chart_pixels import COLOURS, near, read_png  # noqa: E402

import failure_report

MIDNIGHT_SUN = (0xff, 0xd2, 0x1f)
WORD = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>')
MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
          "November", "December"]
WORKED = ["--lon", "-100", "--lat", "40", "--zone", "-7", "--name", "Test site"]


def plan(program, work, options):
    subprocess.run([program, "plan", "--dir", work] + options, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   check=True)
    with open(os.path.join(work, "PLAN.TXT"), encoding="utf-8", newline="") as f:
        dates = [line[:10] for line in f.read().split("\r\n") if re.match(r"^\d{4}-\d\d-\d\d ", line)]
    return os.path.join(work, "PLAN.PDF"), dates


def pages_of(pdf):
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, check=True).stdout
    pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
    size = re.search(r"^Page size:\s+([\d.]+) x ([\d.]+) pts", info, re.M)
    return pages, (float(size.group(1)), float(size.group(2)))


def words_of(pdf, page):
    """(x min, y min, x max, y max, text) of each word of a page, in points."""
    text = subprocess.run(["pdftotext", "-bbox", "-f", str(page), "-l", str(page), pdf, "-"], capture_output=True,
                          text=True, check=True).stdout
    return [(float(a), float(b), float(c), float(d), w) for a, b, c, d, w in WORD.findall(text)]


def render(pdf, page, work):
    base = os.path.join(work, "page%d" % page)
    subprocess.run(["pdftoppm", "-png", "-r", "72", "-f", str(page), "-l", str(page), "-singlefile", pdf, base],
                   check=True)
    return read_png(base + ".png")


def hour_scale(words):
    """x of clock hour 12 over the rows and points an hour, from the line of hour labels."""
    lines = {}
    for x0, y0, x1, _, text in words:
        if re.fullmatch(r"\d\d", text):
            lines.setdefault(round(y0, 1), []).append(((x0 + x1) / 2, text))
    clock = sorted(max(lines.values(), key=len))
    assert len(clock) == 13 and clock[0][1] == "12", clock
    return clock[0][0], (clock[1][0] - clock[0][0]) / 2


def bar_middle(pixels, words, date, x, colour):
    """The middle of the bar in the row of `date`, where the column at x has `colour`."""
    box = [w for w in words if w[4] == date][0]
    rows = [y for y in range(int(box[1]) - 6, int(box[3]) + 6) if near(pixels[y][x], colour)]
    assert rows, "no %s at x %d beside %s" % (colour, x, date)
    return (rows[0] + rows[-1]) // 2, box


def check_worked_run(program):
    failures = []
    with tempfile.TemporaryDirectory() as work:
        pdf, _ = plan(program, work, WORKED + ["--start", "1990-01-01", "--nights", "10", "--pdf"])
        pages, size = pages_of(pdf)
        if (pages, size) != (1, (595, 842)):
            failures.append("%d pages of %s points, expected one A4 page" % (pages, size))
        words = words_of(pdf, 1)
        width, height, pixels = render(pdf, 1, work)
    if (width, height) != (595, 842):
        failures.append("rendered %d x %d pixels at 72 an inch" % (width, height))
    x0, step = hour_scale(words)

    def x_at(clock_hours):
        return int(round(x0 + (clock_hours - 12) % 24 * step))

    middle, _ = bar_middle(pixels, words, "1990-01-01", x_at(9.5), COLOURS["day"])
    for clock_hours, expected in [(14.5, "moon"), (20.5, "moon"), (1.5, "dark"), (6.5, "twilight"), (9.5, "day")]:
        column = [pixels[middle + dy][x_at(clock_hours)] for dy in (0, -1, 1, -2, 2)]
        # The band's pixels beside the curve blend a little with the curve's dark edge.
        seen = next((c for c in column if expected == "moon" and near(c, COLOURS["moon"], 30)), column[0])
        if not near(seen, COLOURS[expected], 30 if expected == "moon" else 10):
            failures.append("%05.2f h: %s, expected %s %s" % (clock_hours, seen, expected, COLOURS[expected]))
    failures += margins_drawn(width, height, pixels)
    return failures


def margins_drawn(width, height, pixels, margin=30):
    drawn = [(x, y) for y in range(height) for x in range(width)
             if (x < margin or x >= width - margin or y < margin or y >= height - margin)
             and not all(c >= 250 for c in pixels[y][x])]
    return ["%d pixels drawn in the margins, the first at %s" % (len(drawn), drawn[0])] if drawn else []


def check_long_name(program):
    failures = []
    with tempfile.TemporaryDirectory() as work:
        name = ["--name", "W" * 60]
        pdf, _ = plan(program, work, WORKED[:-2] + name + ["--start", "1990-01-01", "--nights", "5", "--pdf"])
        words = words_of(pdf, 1)
        width, height, pixels = render(pdf, 1, work)
    cut = [w for w in words if re.fullmatch("W+\u2026?", w[4])]
    if not cut or not cut[-1][4].endswith("\u2026"):
        failures.append("the long name is not cut with an ellipsis: %s" % [w[4] for w in cut])
    for x0, _, x1, _, text in cut:
        if x1 > width - 36 + 0.5:
            failures.append("%r reaches %.1f points on a page %d wide" % (text, x1, width))
    failures += margins_drawn(width, height, pixels)
    # A target's name as wide: its page's title and the legend's "Altitude of"
    # entry are cut to the page too.
    with tempfile.TemporaryDirectory() as work:
        target = ["--ra", "10", "--dec", "40", "--target-name", "W" * 120]
        pdf, _ = plan(program, work, WORKED + ["--start", "1990-01-01", "--nights", "5", "--pdf"] + target)
        width, height, pixels = render(pdf, 2, work)
        failures += ["the target's page: " + failure for failure in margins_drawn(width, height, pixels)]
    return failures


def check_months_and_paper(program):
    failures = []
    with tempfile.TemporaryDirectory() as work:
        # 1990-01-25 and 39 nights after it: the end of January, February, the start of March.
        pdf, dates = plan(program, work, WORKED + ["--start", "1990-01-25", "--nights", "40", "--pdf", "--paper",
                                                   "letter"])
        pages, size = pages_of(pdf)
        months = sorted({d[:7] for d in dates})
        if pages != len(months) or size != (612, 792):
            failures.append("%d pages of %s points for %d months on letter paper" % (pages, size, len(months)))
        for page, month in enumerate(months, 1):
            words = words_of(pdf, page)
            title = "%s %s" % (MONTHS[int(month[5:]) - 1], month[:4])
            if " ".join(w[4] for w in words[:2]) != title:
                failures.append("page %d opens with %r, expected %r" % (page, [w[4] for w in words[:2]], title))
            shown = [w[4] for w in sorted(words, key=lambda w: w[1]) if re.fullmatch(r"\d{4}-\d\d-\d\d", w[4])]
            if shown != [d for d in dates if d.startswith(month)]:
                failures.append("page %d shows the nights %s" % (page, shown))
        width, height, _ = render(pdf, 1, work)
        if (width, height) != (612, 792):
            failures.append("letter rendered %d x %d pixels" % (width, height))
    return failures


def check_polar(program):
    failures = []
    tromso = ["--lon", "18.95", "--lat", "69.65", "--tz", "Europe/Oslo", "--name", "Tromso", "--pdf"]
    with tempfile.TemporaryDirectory() as work:
        pdf, _ = plan(program, work, tromso + ["--start", "2026-06-10", "--nights", "5"])
        words = words_of(pdf, 1)
        _, _, pixels = render(pdf, 1, work)
        text = " ".join(w[4] for w in words)
        if text.count("midnight sun") != 5:
            failures.append("%d nights say midnight sun of 5" % text.count("midnight sun"))
        x0, step = hour_scale(words)
        middle, box = bar_middle(pixels, words, "2026-06-10", int(x0 + step * 21.5), COLOURS["day"])
        if not any(near(pixels[middle][x], MIDNIGHT_SUN, 30) for x in range(int(box[2]), int(x0))):
            failures.append("no mark of the midnight sun between the date and the row")
    with tempfile.TemporaryDirectory() as work:
        pdf, _ = plan(program, work, tromso + ["--start", "2026-12-10", "--nights", "5"])
        text = " ".join(w[4] for w in words_of(pdf, 1))
        if text.count("polar night") != 5:
            failures.append("%d nights say polar night of 5" % text.count("polar night"))
    return failures


def main():
    failures = (check_worked_run(sys.argv[1]) + check_months_and_paper(sys.argv[1]) + check_long_name(sys.argv[1]) +
                check_polar(sys.argv[1]))
    return failure_report.report(failures)


if __name__ == "__main__":
    sys.exit(main())
