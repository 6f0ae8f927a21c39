#!/usr/bin/python3
"""Writes civil_time_reference.csv: the clock changes of one year for a
European and a southern-hemisphere zone, and the UT of civil noon on the
dates around them, from Python's own reader of the system's tz database
(zoneinfo), for the civil time test of the night plan.

Run once, by hand, when the cases change:
    /usr/bin/python3 civil/tests/make_civil_fixture.py
The test reads only the committed CSV.

Instants are day numbers: days since 1899 December 31, 12h UT.
Rows:
    change,ZONE,DAY_NUMBER,MINUTES_BEFORE,MINUTES_AFTER
    noon,ZONE,YYYY-MM-DD,DAY_NUMBER_OF_CIVIL_NOON,OFFSET_MINUTES,STANDARD_MINUTES
"""

import csv
import datetime
import os
import zoneinfo

ZONES = ["Europe/Berlin", "Australia/Adelaide"]
YEAR = 2024
EPOCH = datetime.datetime(1899, 12, 31, 12, tzinfo=datetime.timezone.utc)
UTC = datetime.timezone.utc


def day_number(instant):
    return (instant - EPOCH).total_seconds() / 86400


def offset_minutes(zone, instant):
    return int(instant.astimezone(zone).utcoffset().total_seconds() // 60)


def changes(zone):
    found = []
    t = datetime.datetime(YEAR, 1, 1, tzinfo=UTC)
    end = datetime.datetime(YEAR + 1, 1, 1, tzinfo=UTC)
    step = datetime.timedelta(hours=1)
    while t < end:
        a, b = offset_minutes(zone, t), offset_minutes(zone, t + step)
        if a != b:
            low, high = t, t + step
            while high - low > datetime.timedelta(seconds=1):
                mid = low + (high - low) / 2
                if offset_minutes(zone, mid) == a:
                    low = mid
                else:
                    high = mid
            found.append((high, a, b))
        t += step
    return found


def main():
    rows = []
    for name in ZONES:
        zone = zoneinfo.ZoneInfo(name)
        for instant, before, after in changes(zone):
            rows.append(["change", name, "%.9f" % day_number(instant), before, after])
            change_date = instant.astimezone(zone).date()
            for days in (-2, -1, 0, 1):
                date = change_date + datetime.timedelta(days=days)
                noon = datetime.datetime(date.year, date.month, date.day, 12, tzinfo=zone)
                offset = int(noon.utcoffset().total_seconds() // 60)
                standard = offset - int(noon.dst().total_seconds() // 60)
                rows.append(["noon", name, date.isoformat(), "%.9f" % day_number(noon.astimezone(UTC)),
                             offset, standard])
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "civil_time_reference.csv")
    with open(path, "w", newline="") as f:
        csv.writer(f, lineterminator="\n").writerows(rows)


if __name__ == "__main__":
    main()
