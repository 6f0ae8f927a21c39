"""What the target benchmark's three partners share: the site, the Messier
objects of the catalogue, the nights (civil noon to civil noon), spans of
time, and the table each script writes. Used by target_timing.py,
astroplan_targets.py and pyephem_targets.py.
"""

import csv
import datetime
import os
import zoneinfo

HERE = os.path.dirname(os.path.abspath(__file__))
CATALOGUE = os.path.join(HERE, "..", "targets", "data", "catalogue.tsv")

LONGITUDE, LATITUDE, TZ, NAME = 13.4, 52.5, "Europe/Berlin", "Berlin"
FIRST = datetime.date(2024, 1, 1)
NIGHTS = 399
LIMIT_DEGREES = 30.0
TWILIGHT_DEGREES = -18.0
# The moon is up from its upper limb's rising to its setting, the limb
# 34 arcminutes below the horizon (refraction), as Vesperin takes it.
MOON_LIMB_DEGREES = -34.0 / 60
MOON_RADIUS_KM = 1737.4

UNIX_EPOCH_JD = 2440587.5


def messier():
    """The 110 Messier objects: (name as in the catalogue, RA, Dec), J2000 degrees,
    in the order M 1 ... M 110."""
    found = {}
    with open(CATALOGUE, encoding="utf-8") as tsv:
        for line in tsv:
            if line.startswith("#"):
                continue
            columns = line.rstrip("\n").split("\t")
            name = columns[0]
            if name.startswith("M ") and name[2:].isdigit():
                found[int(name[2:])] = (name, float(columns[5]), float(columns[6]))
    if sorted(found) != list(range(1, 111)):
        raise SystemExit("%s: not the 110 Messier objects" % CATALOGUE)
    return [found[number] for number in range(1, 111)]


def night_windows(first, count, stride=1):
    """Nights first, first + stride, ...: (date, start, end), the window from
    civil noon of the date to civil noon of the next, as Julian Dates (UT)."""
    zone = zoneinfo.ZoneInfo(TZ)

    def noon_jd(date):
        local = datetime.datetime(date.year, date.month, date.day, 12, tzinfo=zone)
        return local.timestamp() / 86400 + UNIX_EPOCH_JD

    windows = []
    for k in range(count):
        date = first + datetime.timedelta(days=k * stride)
        windows.append((date, noon_jd(date), noon_jd(date + datetime.timedelta(days=1))))
    return windows


def intersection(a, b):
    """Of two sorted lists of disjoint (begin, end) spans, the spans in both."""
    out, i, j = [], 0, 0
    while i < len(a) and j < len(b):
        begin, end = max(a[i][0], b[j][0]), min(a[i][1], b[j][1])
        if begin < end:
            out.append((begin, end))
        if a[i][1] < b[j][1]:
            i += 1
        else:
            j += 1
    return out


def complement(spans, start, end):
    """The parts of [start, end) outside sorted disjoint spans."""
    out, since = [], start
    for begin, finish in spans:
        if begin > since:
            out.append((since, begin))
        since = max(since, finish)
    if since < end:
        out.append((since, end))
    return out


def total(spans):
    return sum(end - begin for begin, end in spans)


COLUMNS = ["date", "target", "high_dark_minutes", "moon_free_minutes"]


def write_table(path, rows):
    """rows: (date, target, high dark minutes, moon-free minutes)."""
    with open(path, "w", newline="", encoding="utf-8") as out:
        writer = csv.writer(out)
        writer.writerow(COLUMNS)
        for date, target, high, free in rows:
            writer.writerow([date.isoformat(), target, "%.2f" % high, "%.2f" % free])


def read_table(path):
    """{(date text, target): (high dark minutes, moon-free minutes)} of a table
    written by write_table or of Vesperin's PLAN-TARGETS.CSV."""
    table = {}
    with open(path, newline="", encoding="utf-8") as source:
        for row in csv.DictReader(source):
            table[(row["date"], row["target"])] = (float(row["high_dark_minutes"]), float(row["moon_free_minutes"]))
    return table
