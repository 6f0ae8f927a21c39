#!/usr/bin/python3
"""Writes twilight_reference.csv: reference instants of astronomical twilight
(sun centre 18 degrees below the horizon, no refraction) from a modern
ephemeris, for the twilight test of nightplan.

Run once, by hand, when the cases change:
    /usr/bin/python3 nights/tests/make_twilight_fixture.py
It installs Debian's python3-ephem when the module is missing. The test reads
only the committed CSV.

Instants are day numbers: days since 1899 December 31, 12h UT, which is also
the epoch of ephem's dates, so ephem.Date values are written unchanged.
"""

import os
import subprocess
import sys

try:
    import ephem
except ImportError:
    if not os.path.exists("/usr/lib/python3/dist-packages/ephem"):
        subprocess.run(["apt-get", "install", "-y", "python3-ephem"], check=True)
    # The Debian module belongs to Debian's own interpreter.
    if sys.executable != "/usr/bin/python3":
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    import ephem

# name, longitude (degrees, west negative), latitude (degrees, south negative),
# window start (UT), the window being the 24 hours that follow.
CASES = [
    ("40N 100W winter", -100.0, 40.0, "1990/1/1 19:00:00"),
    ("40N 100W full moon", -100.0, 40.0, "1990/1/10 19:00:00"),
    ("40N 100W new moon", -100.0, 40.0, "1990/1/26 19:00:00"),
    ("Greenwich equinox", 0.0, 51.4769, "1990/3/20 12:00:00"),
    ("Greenwich midsummer", 0.0, 51.4769, "1990/6/21 12:00:00"),
    ("Sydney winter", 151.2093, -33.8688, "2000/6/15 02:00:00"),
    ("Quito spring", -78.5, -0.2, "2010/9/1 17:00:00"),
    ("60N autumn", 24.94, 60.17, "2024/10/15 10:00:00"),
    ("60N spring short night", 24.94, 60.17, "2024/4/12 10:00:00"),
    ("60N winter", 24.94, 60.17, "2024/12/21 10:00:00"),
    ("70N midsummer", 20.0, 70.0, "1990/6/21 11:00:00"),
    ("85N polar night", 0.0, 85.0, "1990/12/21 12:00:00"),
]


def crossing(observer, sun, start, setting):
    observer.date = start
    try:
        when = observer.next_setting(sun, use_center=True) if setting else observer.next_rising(sun, use_center=True)
    except (ephem.AlwaysUpError, ephem.NeverUpError):
        return None
    return when if when < start + 1 else None


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "twilight_reference.csv")
    lines = [
        "# Astronomical twilight from ephem " + ephem.__version__ + " (make_twilight_fixture.py).",
        "# name,longitude,latitude,start,darkAtStart,dusk,dawn,moonPhase",
        "# Instants are day numbers (none: no such crossing in the 24 hours from start);",
        "# moonPhase is the moon's illuminated fraction 12 hours after start.",
    ]
    for name, lon, lat, start_text in CASES:
        observer = ephem.Observer()
        observer.lon = str(lon)
        observer.lat = str(lat)
        observer.elevation = 0
        observer.pressure = 0  # no refraction
        observer.horizon = "-18"
        start = ephem.Date(start_text)
        sun = ephem.Sun()
        observer.date = start
        sun.compute(observer)
        dark = 1 if sun.alt < ephem.degrees("-18") else 0
        dusk = crossing(observer, sun, start, True)
        dawn = crossing(observer, sun, start, False)
        fields = [name, repr(lon), repr(lat), "%.6f" % start, str(dark)]
        fields += ["none" if t is None else "%.6f" % t for t in (dusk, dawn)]
        moon = ephem.Moon()
        moon.compute(ephem.Date(start + 0.5))
        fields.append("%.4f" % moon.moon_phase)
        comment = " # dusk %s, dawn %s UT" % tuple("-" if t is None else str(ephem.Date(t)) for t in (dusk, dawn))
        lines.append(",".join(fields) + comment)
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("wrote", out)


if __name__ == "__main__":
    sys.exit(main())
