#!/usr/bin/env python3
"""Runs vesperin plan --csv and reads PLAN.CSV back with Python's csv module
(strict): the header row, one row per night of PLAN.TXT with the same date,
every event of the night's line in a cell of its own at its local time, the
UTC offset (or the clocks' change) that Python's zoneinfo gives for that
instant, the moon's percentage and the moon-free dark minutes as the line
shows them, a longest moon-free dark span that fits them, and the site and
twilight and the settings on every row. Lines end with CR LF.

    check_plan_csv.py path/to/vesperin
"""

import csv
import datetime
import io
import os
import subprocess
import sys
import tempfile
import zoneinfo

import failure_report

FIRST = ["date", "utc_offset_hours"]
LAST = ["all_night", "moon_illuminated_percent", "moon_free_dark_minutes", "usable_moonlit_minutes",
        "sky_brightness_mid_dark", "longest_moon_free_dark_start",
        "longest_moon_free_dark_end", "clocks_change", "site", "longitude", "latitude", "twilight", "tz",
        "extinction", "dark_sky", "moon_brightening", "moon_avoidance"]
COLUMNS = {"SS": "sunset", "TE": "twilight_ends", "MR": "moonrise", "MS": "moonset", "TS": "twilight_starts",
           "SR": "sunrise"}

# What to run, and the zone whose offsets the times must carry (a fixed
# offset in hours for the files' standard time).
RUNS = [
    (["--lon", "13.4", "--lat", "52.5", "--tz", "Europe/Berlin", "--name", "Berlin", "--start", "2024-10-20",
      "--nights", "14"], "Europe/Berlin"),
    (["--lon", "138.6", "--lat", "-34.93", "--tz", "Australia/Adelaide", "--name", "Adelaide, SA", "--start",
      "2024-03-30", "--nights", "14", "--twilight", "nautical"], "Australia/Adelaide"),
    (["--lon", "20", "--lat", "69.5", "--zone", "1", "--name", "Tromso", "--start", "1990-06-01", "--nights", "8"],
     1),
    (["--lon", "-100", "--lat", "40", "--zone", "-7", "--name", "Test site", "--start", "1990-01-01",
      "--nights", "10"], -7),
]


def check(program, options, zone):
    failures = []
    with tempfile.TemporaryDirectory() as work:
        result = subprocess.run([program, "plan", "--dir", work, "--csv"] + options, stdin=subprocess.DEVNULL,
                                capture_output=True, text=True)
        if result.returncode != 0:
            return ["%s: exit %d %s" % (options, result.returncode, result.stderr)]
        with open(os.path.join(work, "PLAN.CSV"), "rb") as f:
            raw = f.read()
        with open(os.path.join(work, "PLAN.TXT"), encoding="utf-8", newline="") as f:
            text = f.read().split("\r\n")
    what = " ".join(options[:6])
    if raw.count(b"\n") != raw.count(b"\r\n") or not raw.endswith(b"\r\n"):
        failures.append("%s: lines not ended by CR LF" % what)
    rows = list(csv.reader(io.StringIO(raw.decode("utf-8"), newline=""), strict=True))
    HEADER = rows[0]
    events = HEADER[len(FIRST):len(HEADER) - len(LAST)]
    # The same columns on every plan: two of each kind of event.
    if HEADER[:len(FIRST)] != FIRST or HEADER[len(HEADER) - len(LAST):] != LAST or \
            events != [c + n for c in COLUMNS.values() for n in ("", "_2")]:
        failures.append("%s: header %s" % (what, rows[0]))
    nights = [line for line in text if len(line) > 10 and line[4] == "-" and line[7] == "-"]
    if len(rows) - 1 != len(nights):
        failures.append("%s: %d rows for %d nights" % (what, len(rows) - 1, len(nights)))
    tz = zoneinfo.ZoneInfo(zone) if isinstance(zone, str) else datetime.timezone(datetime.timedelta(hours=zone))
    for row, line in zip(rows[1:], nights):
        record = dict(zip(HEADER, row))
        date = datetime.date.fromisoformat(line[:10])
        if len(row) != len(HEADER) or record["date"] != line[:10]:
            failures.append("%s: row %s for night %s" % (what, row, line[:10]))
            continue
        if record["twilight"] not in ("astronomical", "nautical", "civil") or not record["site"]:
            failures.append("%s %s: site %r, twilight %r" % (what, line[:10], record["site"], record["twilight"]))
        settings = [record[k] for k in ("tz", "extinction", "dark_sky", "moon_brightening", "moon_avoidance")]
        if settings != [zone if isinstance(zone, str) else "", "0.172", "21.6", "0.3", ""]:
            failures.append("%s %s: settings %r" % (what, line[:10], settings))
        change = record["clocks_change"]

        def offsets(value):
            # "2024-10-27 03:00 -> 02:00 +01:00": a time after the change
            # carries the new offset, one in a repeated hour either.
            hours = float(record["utc_offset_hours"])
            old = "%s%02d:%02d" % ("-" if hours < 0 else "+", int(abs(hours)), round(abs(hours) * 60) % 60)
            if not change:
                return [old]
            day, before, _, after, new = change.split(" ")
            if value < day + " " + min(before, after):
                return [old]
            if value >= day + " " + max(before, after):
                return [new]
            return [old, new] if after < before else [new]

        def aware(value, pick=0):
            choices = offsets(value)
            return datetime.datetime.fromisoformat(value + choices[min(pick, len(choices) - 1)])

        times = {}
        for heading in events:
            name = heading.split("_2")[0].split("_3")[0]
            value = record[heading]
            if not value:
                continue
            candidates = [datetime.datetime.fromisoformat(value + o) for o in offsets(value)]
            matching = [c for c in candidates if c.astimezone(tz).utcoffset() == c.utcoffset()]
            local = matching[0] if matching else candidates[0]
            expected = local.astimezone(tz).utcoffset()
            if local.utcoffset() != expected:
                failures.append("%s %s: %s has offset %s, zoneinfo says %s" % (what, line[:10], value,
                                                                              local.utcoffset(), expected))
            times.setdefault(name, []).append(local)
        shown = []
        for token in line[16:].split():
            if len(token) == 7 and token[2] == ":" and token[:2].isdigit() and token[5:] in COLUMNS:
                shown.append((COLUMNS[token[5:]], token[:5]))
        for name, clock in shown:
            day = date if clock >= "12:00" else date + datetime.timedelta(days=1)
            if not any(t.strftime("%H:%M") == clock and t.date() == day for t in times.get(name, [])):
                failures.append("%s %s: %s %s not in %r" % (what, line[:10], name, clock, record[name]))
        if sum(len(v) for v in times.values()) != len(shown):
            failures.append("%s %s: %d times for %d events" % (what, line[:10], sum(len(v) for v in times.values()),
                                                               len(shown)))
        percent = line.split("%")[0].split()[-1]
        if record["moon_illuminated_percent"] != percent:
            failures.append("%s %s: moon %s%%, line %s%%" % (what, line[:10], record["moon_illuminated_percent"],
                                                            percent))
        vt = line.split("VT")[0].split()[-1]
        free = int(vt[:2]) * 60 + int(vt[3:5])
        minutes = int(record["moon_free_dark_minutes"])
        if abs(minutes - free) > 0:
            failures.append("%s %s: %d free minutes, line %s" % (what, line[:10], minutes, vt))
        start, end = record["longest_moon_free_dark_start"], record["longest_moon_free_dark_end"]
        if (start == "") != (end == "") or (start == "") != (minutes == 0):
            failures.append("%s %s: longest span %r to %r with %d free minutes" % (what, line[:10], start, end,
                                                                                   minutes))
        elif start:
            lengths = [aware(end, pick) - aware(start) for pick in (0, 1)]
            if not any(datetime.timedelta(0) < length <= datetime.timedelta(minutes=minutes + 1) for length in lengths):
                failures.append("%s %s: longest span %s to %s, %d free minutes" % (what, line[:10], start, end,
                                                                                   minutes))
    return failures


def main():
    program = sys.argv[1]
    failures = []
    for options, zone in RUNS:
        failures += check(program, options, zone)
    return failure_report.report(failures)


if __name__ == "__main__":
    sys.exit(main())
