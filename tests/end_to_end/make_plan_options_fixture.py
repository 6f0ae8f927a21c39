#!/usr/bin/python3
"""Writes data/twilight_kinds_reference.csv: the instants at which the sun's
centre crosses 12 and 6 degrees below the horizon (nautical and civil
twilight, no refraction) from a modern ephemeris, for the --twilight check
of check_plan_options.py.

Run once, by hand, when the cases change:
    /usr/bin/python3 tests/end_to_end/make_plan_options_fixture.py
It installs Debian's python3-ephem when the module is missing. The check
reads only the committed CSV.

Rows: site,kind,date,dusk,dawn with the night of the date from 12h local
standard time, instants as day numbers (days since 1899 December 31, 12h UT,
the epoch of ephem's dates), "none" where the night has no such crossing.
"""

import os
import subprocess
import sys

try:
    import ephem
except ImportError:
    if not os.path.exists("/usr/lib/python3/dist-packages/ephem"):
        subprocess.run(["apt-get", "install", "-y", "python3-ephem"], check=True)
    if sys.executable != "/usr/bin/python3":
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    import ephem

# name, longitude, latitude (degrees), zone (hours, local time less UT), first date, nights.
SITES = [
    ("Berlin", 13.4, 52.5, 1, (2024, 3, 28), 6),
    ("Adelaide", 138.6, -34.93, 9.5, (2024, 4, 4), 6),
]
KINDS = [("nautical", "-12"), ("civil", "-6")]


def crossing(observer, sun, start, setting):
    observer.date = start
    try:
        when = observer.next_setting(sun, use_center=True) if setting else observer.next_rising(sun, use_center=True)
    except (ephem.AlwaysUpError, ephem.NeverUpError):
        return None
    return when if when < start + 1 else None


def main():
    rows = ["# Twilight kinds from ephem " + ephem.__version__ + " (make_plan_options_fixture.py).",
            "# site,kind,date,dusk,dawn"]
    for name, lon, lat, zone, (year, month, day), nights in SITES:
        for kind, horizon in KINDS:
            observer = ephem.Observer()
            observer.lon = str(lon)
            observer.lat = str(lat)
            observer.elevation = 0
            observer.pressure = 0
            observer.horizon = horizon
            sun = ephem.Sun()
            first = ephem.Date("%d/%d/%d 12:00:00" % (year, month, day)) - zone / 24.0
            for k in range(nights):
                start = ephem.Date(first + k)
                date = ephem.Date(start + zone / 24.0).tuple()[:3]
                dusk = crossing(observer, sun, start, True)
                dawn = crossing(observer, sun, start, False)
                rows.append(",".join([name, kind, "%04d-%02d-%02d" % date] +
                                     ["none" if t is None else "%.6f" % t for t in (dusk, dawn)]))
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "twilight_kinds_reference.csv")
    with open(path, "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
