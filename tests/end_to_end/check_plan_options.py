#!/usr/bin/env python3
"""Runs vesperin plan with --twilight and --tz and checks PLAN.TXT against
reference fixtures:

- nautical and civil twilight: the TE and TS times of each night against
  data/twilight_kinds_reference.csv (ephem, make_plan_options_fixture.py),
  to the minute the plan shows, and the header and legend naming the kind;
- civil time over both clock changes of 2024 in Berlin and in Adelaide:
  every event of the --tz plan, turned back into UT with the offsets of
  civil/tests/data/civil_time_reference.csv (Python's zoneinfo), is an event
  of the plan in the zone's standard time at the same instant, and every
  event of that plan inside the civil windows is in the --tz plan; the
  nights on which the clocks change say so; the files keep standard time.

    check_plan_options.py path/to/vesperin path/to/source/tree
"""

import csv
import datetime
import os
import subprocess
import sys
import tempfile

import failure_report

EPOCH = datetime.datetime(1899, 12, 31, 12)
MINUTE = 1 / 1440

SITES = {"Berlin": ("13.4", "52.5"), "Adelaide": ("138.6", "-34.93")}
ZONES = {"Europe/Berlin": "Berlin", "Australia/Adelaide": "Adelaide"}


def run_plan(program, work, options):
    result = subprocess.run([program, "plan", "--dir", work] + options, stdin=subprocess.DEVNULL,
                            capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError("vesperin plan %s: %s" % (" ".join(options), result.stderr))
    with open(os.path.join(work, "PLAN.TXT"), encoding="utf-8", newline="") as f:
        return f.read().split("\r\n")


def night_lines(text):
    return [line for line in text if len(line) > 10 and line[4] == "-" and line[7] == "-"]


def events(line):
    """(code, date, minutes after midnight) of each ##:##XX token of a night line."""
    date = datetime.date.fromisoformat(line[:10])
    found = []
    for token in line[16:].split():
        if len(token) == 7 and token[2] == ":" and token[:2].isdigit() and token[5:] in (
                "SS", "SR", "MR", "MS", "TE", "TS"):
            minutes = int(token[:2]) * 60 + int(token[3:5])
            day = date if minutes >= 720 else date + datetime.timedelta(days=1)
            found.append((token[5:], day, minutes))
    return found


def day_number(day, minutes, offset_minutes):
    local = datetime.datetime(day.year, day.month, day.day) + datetime.timedelta(minutes=minutes - offset_minutes)
    return (local - EPOCH).total_seconds() / 86400


def clock(day_number_value, offset_minutes):
    minutes = round(day_number_value * 1440 + 720 + offset_minutes) % 1440
    return "%02d:%02d" % (minutes // 60, minutes % 60)


def offset_text(minutes):
    if minutes == 0:
        return "UT"
    sign = "+" if minutes > 0 else "-"
    size = abs(minutes)
    return "UT%s%d" % (sign, size // 60) + ("" if size % 60 == 0 else ":%02d" % (size % 60))


def check_twilight_kinds(program, source):
    failures = []
    reference = {}
    with open(os.path.join(source, "tests/end_to_end/data/twilight_kinds_reference.csv")) as f:
        for row in csv.reader(line for line in f if not line.startswith("#")):
            reference.setdefault((row[0], row[1]), []).append(row[2:])
    zones = {"Berlin": 1, "Adelaide": 9.5}
    for (site, kind), nights in reference.items():
        lon, lat = SITES[site]
        zone = zones[site]
        with tempfile.TemporaryDirectory() as work:
            text = run_plan(program, work, ["--lon", lon, "--lat", lat, "--zone", str(zone), "--name", site,
                                            "--start", nights[0][0], "--nights", str(len(nights)),
                                            "--twilight", kind])
        degrees = {"nautical": 12, "civil": 6}[kind]
        if "Twilight is %s: the sun's centre %d degrees below the horizon." % (kind, degrees) not in text:
            failures.append("%s %s: the header does not name the twilight" % (site, kind))
        if not any(("NODARK=no %s darkness" % kind) in line for line in text):
            failures.append("%s %s: the legend does not name the twilight" % (site, kind))
        lines = night_lines(text)
        for (date, dusk, dawn), line in zip(nights, lines):
            if line[:10] != date:
                failures.append("%s %s: line %s for night %s" % (site, kind, line[:10], date))
            shown = {code: minutes for code, _, minutes in events(line) if code in ("TE", "TS")}
            for code, instant in (("TE", dusk), ("TS", dawn)):
                if instant == "none":
                    continue
                expected = round((float(instant) * 1440 + 720 + zone * 60)) % 1440
                if code not in shown or abs(shown[code] - expected) > 1:
                    failures.append("%s %s %s: %s shown %s, reference %s" % (
                        site, kind, date, code, shown.get(code), clock(float(instant), zone * 60)))
    return failures


def check_civil_time(program, source):
    failures = []
    changes = []
    with open(os.path.join(source, "civil/tests/data/civil_time_reference.csv")) as f:
        for row in csv.reader(f):
            if row[0] == "change":
                changes.append((row[1], float(row[2]), int(row[3]), int(row[4])))
    for zone, instant, before, after in changes:
        site = ZONES[zone]
        lon, lat = SITES[site]
        standard = min(before, after)  # neither zone has a daylight saving below its standard time
        change_day = (EPOCH + datetime.timedelta(days=instant + after / 1440)).date()
        first = change_day - datetime.timedelta(days=3)
        common = ["--lon", lon, "--lat", lat, "--name", site, "--start", first.isoformat(), "--nights", "6"]
        with tempfile.TemporaryDirectory() as civil_work, tempfile.TemporaryDirectory() as standard_work:
            civil = run_plan(program, civil_work, common + ["--tz", zone])
            plain = run_plan(program, standard_work, common + ["--zone", str(standard / 60)])
            for name in ("INITAL.DAT", "MOON.DAT", "SUN.DAT"):
                with open(os.path.join(civil_work, name), "rb") as a, open(os.path.join(standard_work, name), "rb") as b:
                    if a.read() != b.read():
                        failures.append("%s: %s is not in standard time" % (zone, name))
        what = "%s %s" % (zone, change_day)

        header = "\n".join(civil[:6])
        for needed in ("civil time of " + zone, offset_text(before), offset_text(after)):
            if needed not in header:
                failures.append("%s: header lacks %r" % (what, needed))

        def civil_instants(code, day, minutes):
            # Either offset that fits the reference change.
            found = []
            for offset in (before, after):
                t = day_number(day, minutes, offset)
                if (offset == before) == (t < instant):
                    found.append(t)
            return found

        civil_events = [(code, civil_instants(code, day, minutes)) for line in night_lines(civil)
                        for code, day, minutes in events(line)]
        plain_events = [(code, day_number(day, minutes, standard)) for line in night_lines(plain)
                        for code, day, minutes in events(line)]
        for code, candidates in civil_events:
            if not any(c == code and any(abs(t - u) < 0.5 * MINUTE for u in candidates) for c, t in plain_events):
                failures.append("%s: %s at %s has no match in standard time" % (
                    what, code, [clock(u, before) for u in candidates]))
        start = day_number(first, 720, before)
        end = day_number(first + datetime.timedelta(days=6), 720, after)
        for code, t in plain_events:
            if start <= t < end and not any(c == code and any(abs(t - u) < 0.5 * MINUTE for u in candidates)
                                            for c, candidates in civil_events):
                failures.append("%s: %s at UT day %.4f missing in civil time" % (what, code, t))

        lines = night_lines(civil)
        note = "clocks %s -> %s, a %d-hour night" % (clock(instant, before), clock(instant, after),
                                                     24 - (after - before) // 60)
        marked = [line[:10] for line in lines if "clocks" in line]
        if marked != [(change_day - datetime.timedelta(days=1)).isoformat()]:
            failures.append("%s: clock change noted on %s" % (what, marked))
        elif not any(line.endswith(note) for line in lines):
            failures.append("%s: no line ends with %r" % (what, note))
    return failures


def main():
    program, source = sys.argv[1], sys.argv[2]
    failures = check_twilight_kinds(program, source) + check_civil_time(program, source)
    return failure_report.report(failures)


if __name__ == "__main__":
    sys.exit(main())
