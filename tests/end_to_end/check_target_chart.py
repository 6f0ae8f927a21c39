#!/usr/bin/env python3
"""A chart of each target in PLAN.SVG and PLAN.PDF, and the moon's altitude
and light in every row, checked from the rendered pictures (rsvg-convert,
pdftoppm) against PLAN.TXT: Berlin from 2024-09-01 for 60 nights, with M 31,
the Orion Nebula and a place that never rises there.

- Structure: the plan's rows, then for each target its title as PLAN.TXT
  heads its table, and, if it rises, a row a night in date order with the
  dark hours at or above the limit and of them moon-free as the table has
  them; a target that never rises has its title alone. PLAN.PDF holds the
  plan's months, then each target's, each page under its month and title.
- The target's curve: at its transit in the dark (time and altitude from
  the table) the curve's colour stands at that altitude of the row (the
  horizon at its foot, the zenith at its top), and not 4 pixels above it.
- The limit: a dashed line in the curve's colour at 30 degrees.
- The moon's curve: at the foot of the row just after a moonrise in the
  dark (PLAN.TXT's time), nowhere in the row just before it.
- The moonlit shading: at a moment with the moon at the same altitude (as
  its curve draws it, within 3 degrees), the sky of a crescent night is
  darker than that of a night within two days of full moon.

    check_target_chart.py path/to/vesperin
"""

import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_chart_pixels import COLOURS, SVG, near, read_png  # noqa: E402
from check_plan_pdf import MONTHS, pages_of, words_of  # noqa: E402

import failure_report

TARGET_CURVE = (0x3c, 0xe0, 0x5a)
MOON_CURVE = (0xff, 0xe4, 0x5c)
LIMIT = 30
OPTIONS = ["--lon", "13.4", "--lat", "52.5", "--tz", "Europe/Berlin", "--start", "2024-09-01", "--nights", "60",
           "--target", "M31", "--target", "Orion Nebula", "--target", "12:00:00 -80:00:00", "--pdf"]
PDF_SCALE = 2  # pixels a point: rendered at 144 an inch
EVENT = re.compile(r"^(\d\d):(\d\d)(SS|TE|MR|MS|TS|SR)$")


def axis(clock):
    """Hours from noon of a clock time "HH:MM"."""
    return (int(clock[:2]) + int(clock[3:5]) / 60 - 12) % 24


def read_plan(text):
    """The nights (date, events as (axis hours, code), moon %) and each
    target's heading and table rows, from PLAN.TXT."""
    lines = text.split("\r\n")
    nights, targets, table = [], [], None
    for line in lines:
        if re.match(r"^\d{4}-\d\d-\d\d ", line) and table is None:
            events = [(axis(m.group(1) + ":" + m.group(2)), m.group(3))
                      for m in (EVENT.match(t) for t in line.split()) if m]
            moon = int(re.search(r"(\d+)%", line).group(1))
            nights.append({"date": line[:10], "events": events, "moon": moon})
        elif re.search(r": (at or above|never rises|never reaches|above )", line):
            table = {"title": line, "label": line[:line.rindex(": ")], "rows": {}}
            targets.append(table)
        elif table is not None and re.match(r"^\d{4}-\d\d-\d\d ", line):
            cells = line.split()
            table["rows"][line[:10]] = {"high": cells[2], "free": cells[3], "transit": cells[6], "alt": cells[7]}
    return nights, targets


def spans(events, begins, ends):
    """Axis spans between `begins` and `ends` events; on at noon if the first event ends it."""
    mine = sorted(e for e in events if e[1] in (begins, ends))
    on = bool(mine) and mine[0][1] == ends
    since, out = 0.0, []
    for hours, code in mine:
        if code == ends and on:
            out.append((since, hours))
        if code == begins:
            since = hours
        on = code == begins
    if on:
        out.append((since, 24.0))
    return out


def inside(span_list, hours):
    return any(a <= hours < b for a, b in span_list)


class Rows:
    """Where the rows of a picture, or of several pages, stand: the x of
    each axis hour, and each date's bar (top, height) in the pixels of its
    rendered page."""

    def __init__(self, x0, step):
        self.x0, self.step, self.bars = x0, step, {}

    def add(self, date, top, height, pixels):
        self.bars[date] = (top, height, pixels)

    def x(self, hours):
        return int(round(self.x0 + hours * self.step))

    def y(self, date, degrees):
        top, height, _ = self.bars[date]
        return top + height * (1 - degrees / 90)

    def at(self, date, x, y):
        return self.bars[date][2][int(round(y))][x]

    def column(self, date, hours, low=0.0, high=1.0):
        """The pixels of a bar at an hour, from `low` to `high` of its height up from the foot."""
        top, height, pixels = self.bars[date]
        x = self.x(hours)
        return [pixels[y][x] for y in range(int(round(top + height * (1 - high))),
                                            int(round(top + height * (1 - low))))]


class PixelRow:
    """A row of a PPM picture: its pixels as (r, g, b), read when asked for."""

    def __init__(self, data):
        self.data = data

    def __getitem__(self, x):
        return tuple(self.data[3 * x:3 * x + 3])


def render_page(pdf, page, base):
    """Rows of pixels of a page, rendered by pdftoppm as a PPM (quicker to
    read than a PNG)."""
    subprocess.run(["pdftoppm", "-r", str(72 * PDF_SCALE), "-f", str(page), "-l", str(page), "-singlefile", pdf,
                    base], check=True)
    with open(base + ".ppm", "rb") as f:
        data = f.read()
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
    width, height, raster = int(header.group(1)), int(header.group(2)), data[header.end():]
    return [PixelRow(raster[3 * width * y:3 * width * (y + 1)]) for y in range(height)]


def greenish(p):
    """The target's curve, or a blend of it with the sky."""
    return p[1] - max(p[0], p[2]) > 30


def yellowish(p):
    """The moon's curve, or a blend of it with the sky (or the moon band's colours)."""
    return min(p[0], p[1]) - p[2] > 40


def shade(pixels):
    """How far from the dark colour towards twilight the sky of a column is,
    0 to 1: the median over its pixels that lie between those colours (the
    curves and the moon band left out)."""
    dark, twilight = COLOURS["dark"], COLOURS["twilight"]
    d = [t - a for a, t in zip(dark, twilight)]
    length = sum(c * c for c in d)
    shares = []
    for p in pixels:
        share = sum((c - a) * e for c, a, e in zip(p, dark, d)) / length
        off = sum((c - a - share * e) ** 2 for c, a, e in zip(p, dark, d)) ** 0.5
        if off < 8 and -0.05 <= share <= 1.05:
            shares.append(share)
    shares.sort()
    return shares[len(shares) // 2] if shares else None


def check_target_curves(rows, table, nights, what):
    failures = []
    checked = 0
    for night in nights[::7]:
        row = table["rows"][night["date"]]
        if row["transit"] == "--" or int(row["alt"]) < LIMIT:
            continue
        hours = axis(row["transit"])
        if not inside(spans(night["events"], "TE", "TS"), hours):
            continue
        checked += 1
        date, x = night["date"], rows.x(hours)
        y = rows.y(date, int(row["alt"]))
        at = [rows.at(date, x, y + dy) for dy in (-1, 0, 1)]
        if not any(near(p, TARGET_CURVE, 40) for p in at):
            failures.append("%s %s %s: no curve at its transit %s at %s degrees (%s)"
                            % (what, table["label"], date, row["transit"], row["alt"], at))
        if greenish(rows.at(date, x, y - 4)):
            failures.append("%s %s %s: the curve 4 pixels above its transit altitude" % (what, table["label"], date))
        # The limit, over the hour round the transit, where the curve stands high.
        if int(row["alt"]) < LIMIT + 20:
            continue
        limit = rows.y(date, LIMIT)
        lit = sum(1 for dx in range(-14, 14) if any(greenish(rows.at(date, x + dx, limit + dy)) for dy in (-1, 0, 1)))
        clear = sum(1 for dx in range(-14, 14) if greenish(rows.at(date, x + dx, limit - 4)))
        if not 6 <= lit <= 24 or clear:
            failures.append("%s %s %s: %d of 28 pixels of a dashed limit line at %d degrees, %d 4 pixels above"
                            % (what, table["label"], date, lit, LIMIT, clear))
    if checked < 2:
        failures.append("%s %s: only %d transits in the dark to check" % (what, table["label"], checked))
    return failures


def moonrise_in_dark(nights):
    for night in nights:
        dark = spans(night["events"], "TE", "TS")
        for hours, code in night["events"]:
            if code == "MR" and inside(dark, hours - 1) and inside(dark, hours + 1):
                return night, hours
    raise AssertionError("no moonrise in the dark")


def check_moon_curve(rows, nights, what):
    """Ten minutes before a moonrise no moon curve; twenty minutes after it,
    the curve just above the foot of the row."""
    night, rise = moonrise_in_dark(nights)
    before = rows.column(night["date"], rise - 10 / 60)
    after = rows.column(night["date"], rise + 20 / 60, 0, 0.15)
    failures = []
    if not any(near(p, MOON_CURVE, 50) for p in after):
        failures.append("%s %s: no moon curve at the foot 20 minutes after its rise" % (what, night["date"]))
    if any(yellowish(p) for p in before):
        failures.append("%s %s: the moon's curve 10 minutes before it rises" % (what, night["date"]))
    return failures


def moon_curves(root, bars):
    """Each main row's moon curves, each as (axis x, altitude) points, from its paths."""
    curves = {}
    for row in root.iter(SVG + "g"):
        if row.get("class") != "night":
            continue
        top, height = bars[row.get("data-date")]
        paths = []
        for path in row.iter(SVG + "path"):
            if path.get("class") != "moon-curve":
                continue
            numbers = [float(n) for n in re.findall(r"-?[\d.]+", path.get("d"))]
            x, y = numbers[0], numbers[1]
            points = [(x, (top + height - y) / height * 90)]
            for dx, dy in zip(numbers[2::2], numbers[3::2]):
                x, y = x + dx, y + dy
                points.append((x, (top + height - y) / height * 90))
            paths.append(points)
        curves[row.get("data-date")] = paths
    return curves


def check_moon_curve_starts(curves, nights, x_of):
    """The moon's curve sets out from the horizon a few minutes after the
    moonrise of PLAN.TXT (its limb rises a little before its centre)."""
    night, rise = moonrise_in_dark(nights)
    starts = [(points[0][0] - x_of(rise)) / (x_of(1) - x_of(0)) * 60 for points in curves[night["date"]]
              if abs(points[0][1]) < 0.5]
    if not any(0 <= minutes <= 20 for minutes in starts):
        return ["PLAN.SVG %s: the moon's curve leaves the horizon %s minutes from its rise" % (night["date"], starts)]
    return []


def altitude_at(curves, x):
    for points in curves:
        for (xa, a), (xb, b) in zip(points, points[1:]):
            if xa <= x <= xb and xb > xa:
                return a + (b - a) * (x - xa) / (xb - xa)
    return None


def comparable_moments(nights, curves, x_of):
    """A crescent night and a full-moon night and an hour of each, moonlit
    and dark, at which the moon stands at the same altitude."""
    def moments(night):
        dark = spans(night["events"], "TE", "TS")
        up = spans(night["events"], "MR", "MS")
        for quarter in range(96):
            hours = quarter / 4 + 1 / 8  # clear of the hour lines
            if all(inside(dark, h) and inside(up, h) for h in (hours - 0.3, hours, hours + 0.3)):
                altitude = altitude_at(curves[night["date"]], x_of(hours))
                if altitude is not None and altitude > 4:
                    yield hours, altitude
    crescents = [n for n in nights if 15 <= n["moon"] <= 45]
    fulls = [n for n in nights if n["moon"] >= 95]
    for crescent in crescents:
        for hours, altitude in moments(crescent):
            for full in fulls:
                for other, other_altitude in moments(full):
                    if abs(other_altitude - altitude) < 3:
                        return (crescent, hours), (full, other), altitude
    raise AssertionError("no crescent and full moon at the same altitude in the dark")


def check_shading(rows, pair, what, low, high):
    (crescent, hours), (full, other), altitude = pair
    thin = shade(rows.column(crescent["date"], hours, low, high))
    bright = shade(rows.column(full["date"], other, low, high))
    if thin is None or bright is None or not thin + 0.1 < bright:
        return ["%s: the sky with the moon at %.0f degrees, %s %d%% at %.2f h: %s; %s %d%% at %.2f h: %s"
                % (what, altitude, crescent["date"], crescent["moon"], hours, thin, full["date"], full["moon"], other,
                   bright)]
    return []


def check_svg(work, nights, targets):
    failures = []
    svg = os.path.join(work, "PLAN.SVG")
    root = ET.parse(svg).getroot()
    png = os.path.join(work, "chart.png")
    subprocess.run(["rsvg-convert", svg, "-o", png], check=True)
    _, _, pixels = read_png(png)
    clock = [g for g in root.iter(SVG + "g") if g.get("class") == "clock"][0]
    labels = [float(t.get("x")) for t in clock.iter(SVG + "text")]
    x0, step = labels[0], (labels[1] - labels[0]) / 2
    dates = [n["date"] for n in nights]

    main = [g for g in root.iter(SVG + "g") if g.get("class") == "night"]
    if [g.get("data-date") for g in main] != dates:
        failures.append("the plan's rows are not its nights")
    bars = {}
    main_rows = Rows(x0, step)
    for g in main:
        bar = [r for r in g.iter(SVG + "rect")][0]
        bars[g.get("data-date")] = (float(bar.get("y")), float(bar.get("height")))
        main_rows.add(g.get("data-date"), *bars[g.get("data-date")], pixels)

    sections = [g for g in root if g.get("class") == "target"]
    if [g.get("data-label") for g in sections] != [t["label"] for t in targets]:
        failures.append("target charts %s for %s" % ([g.get("data-label") for g in sections],
                                                      [t["label"] for t in targets]))
    ids = {g.get("id") for g in root.iter(SVG + "g") if g.get("id")}
    defs = root.find(SVG + "defs")
    for section, table in zip(sections, targets):
        titles = [t.text for t in section.iter(SVG + "text") if t.get("class") == "target-title"]
        if titles != [table["title"]]:
            failures.append("%s: titled %s, PLAN.TXT %r" % (table["label"], titles, table["title"]))
        rows = [g for g in section.iter(SVG + "g") if g.get("class") == "target-night"]
        if "never rises" in table["title"]:
            if rows:
                failures.append("%s never rises, yet has %d rows" % (table["label"], len(rows)))
            continue
        if [g.get("data-date") for g in rows] != dates:
            failures.append("%s: %d rows, not one a night in date order" % (table["label"], len(rows)))
            continue
        target_rows = Rows(x0, step)
        for g in rows:
            date = g.get("data-date")
            use = g.find(SVG + "use")
            sky = use.get("href")[1:]
            if sky not in ids:
                failures.append("%s %s: its sky %s is drawn nowhere" % (table["label"], date, sky))
                continue
            group = [d for d in defs if d.get("id") == sky][0]
            height = float([r for r in group.iter(SVG + "rect")][0].get("height"))
            target_rows.add(date, float(use.get("y")), height, pixels)
            shown = {t.get("class"): t.text for t in g.iter(SVG + "text")}
            want = table["rows"][date]
            if (shown.get("high"), shown.get("high-free")) != (want["high"], want["free"]):
                failures.append("%s %s: high %s free %s, PLAN.TXT %s %s" % (table["label"], date, shown.get("high"),
                                                                          shown.get("high-free"), want["high"],
                                                                          want["free"]))
        failures += check_target_curves(target_rows, table, nights, "PLAN.SVG")

    failures += check_moon_curve(main_rows, nights, "PLAN.SVG")
    curves = moon_curves(root, bars)
    failures += check_moon_curve_starts(curves, nights, lambda h: x0 + h * step)
    pair = comparable_moments(nights, curves, lambda h: x0 + h * step)
    # Above the moon band, below the dark edge at the top.
    failures += check_shading(main_rows, pair, "PLAN.SVG", 0.72, 0.86)
    return failures, pair


def add_pdf_rows(rows, pixels, words, month_dates):
    """The rows of a target's page, found by their dates and the day's colour
    just after noon; the hour scale from the clock over them."""
    lines = {}
    for x0, y0, x1, _, text in words:
        if re.fullmatch(r"\d\d", text):
            lines.setdefault(round(y0, 1), []).append(((x0 + x1) / 2, text))
    clock = sorted(max(lines.values(), key=len))
    rows.x0, rows.step = clock[0][0] * PDF_SCALE, (clock[1][0] - clock[0][0]) / 2 * PDF_SCALE
    for x0, y0, _, y1, text in words:
        if text not in month_dates or x0 * PDF_SCALE > rows.x0:  # a date of the header
            continue
        # Up and down from the date's middle to the white round the bar.
        x = rows.x(0.25)
        top = bottom = int((y0 + y1) / 2 * PDF_SCALE)
        while not all(c >= 250 for c in pixels[top - 1][x]):
            top -= 1
        while not all(c >= 250 for c in pixels[bottom][x]):
            bottom += 1
        rows.add(text, top, bottom - top, pixels)


def check_pdf(work, nights, targets, pair):
    failures = []
    pdf = os.path.join(work, "PLAN.PDF")
    months = sorted({n["date"][:7] for n in nights})
    charted = [t for t in targets if "never rises" not in t["title"]]
    pages, _ = pages_of(pdf)
    if pages != len(months) * (1 + len(charted)):
        return ["%d pages for %d months and %d charted targets" % (pages, len(months), len(charted))]
    for index, table in enumerate(charted):
        rows = Rows(0, 0)
        for m, month in enumerate(months):
            page = (index + 1) * len(months) + m + 1
            words = words_of(pdf, page)
            title = "%s %s" % (MONTHS[int(month[5:]) - 1], month[:4])
            heading = " ".join(w[4] for w in words[:2 + len(table["title"].split())])
            if heading != title + " " + table["title"]:
                failures.append("page %d opens with %r" % (page, heading))
            month_dates = [n["date"] for n in nights if n["date"].startswith(month)]
            # The dates down the left, not one of the header's.
            shown = [w[4] for w in sorted(words, key=lambda w: w[1])
                     if re.fullmatch(r"\d{4}-\d\d-\d\d", w[4]) and w[0] < 60]
            if shown != month_dates:
                failures.append("page %d shows the nights %s" % (page, shown))
            for date in month_dates:
                box = [w for w in words if w[4] == date and w[0] < 60][0]
                line = sorted((w for w in words if abs(w[1] - box[1]) < 1 and w[0] > box[2]), key=lambda w: w[0])
                want = table["rows"][date]
                if [w[4] for w in line][-2:] != [want["high"], want["free"]]:
                    failures.append("page %d %s: %s, PLAN.TXT %s %s" % (page, date, [w[4] for w in line][-2:],
                                                                        want["high"], want["free"]))
            pixels = render_page(pdf, page, os.path.join(work, "page%d" % page))
            add_pdf_rows(rows, pixels, words, month_dates)
        what = "PLAN.PDF, %s's pages" % table["label"]
        failures += check_target_curves(rows, table, nights, what)
        if index == 0:
            failures += check_moon_curve(rows, nights, what)
            # Over the moon's low curve, under the dark edge at the top.
            failures += check_shading(rows, pair, what, 0.2, 0.8)
    return failures


def main():
    program = sys.argv[1]
    with tempfile.TemporaryDirectory() as work:
        subprocess.run([program, "plan", "--dir", work] + OPTIONS, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, check=True)
        with open(os.path.join(work, "PLAN.TXT"), encoding="utf-8", newline="") as f:
            nights, targets = read_plan(f.read())
        failures, pair = check_svg(work, nights, targets)
        failures += check_pdf(work, nights, targets, pair)
    return failure_report.report(failures)


if __name__ == "__main__":
    sys.exit(main())
