#!/usr/bin/python3
"""Writes data/moon_reference.csv: the Moon seen from a site (the altitude
of its centre, topocentric, no refraction) and its distance from fixed
J2000 points, at sites from 60 S to 82 N and instants from 1620 to 2480,
from an independent ephemeris (Debian's python3-ephem).

Run once, by hand, when the cases change:
    /usr/bin/python3 ephemeris/tests/make_moon_fixture.py
The tests read only the committed CSV.

Lines: site,longitude,latitude,jd_ut,moon_altitude_deg,point,ra_deg,dec_deg,separation_deg
"""
import math
import os

import ephem

SITES = [("PAR", 2.35, 48.86), ("SCP", -70.74, -30.17), ("EQU", 36.8, -1.3), ("MID", -60.0, -60.0),
         ("TRO", 18.95, 69.65), ("ALE", -62.3, 82.5)]
# J2000 places (degrees): M 31, M 42, a point on the ecliptic (the Moon
# passes close), one near the north celestial pole, one far south.
POINTS = [("M31", 10.6847, 41.2687), ("M42", 83.8221, -5.3911), ("ECL", 180.0, 0.0), ("N85", 40.0, 85.0),
          ("S72", 6.0236, -72.0813)]
INSTANTS = ["1620/3/10 21:00", "1900/1/1 3:00", "1990/6/15 22:30", "2024/1/18 19:00", "2024/9/17 2:00",
            "2025/3/14 5:30", "2075/9/20 23:00", "2480/12/2 1:00"]
DJD = 2415020.0  # ephem's dates count from 1899 December 31.5


def main():
    rows = ["# The Moon from a site, PyEphem %s (make_moon_fixture.py)" % ephem.__version__]
    for code, lon, lat in SITES:
        for instant in INSTANTS:
            site = ephem.Observer()
            site.lon, site.lat = math.radians(lon), math.radians(lat)
            site.elevation = 0
            site.pressure = 0  # no refraction
            site.date = ephem.Date(instant)
            moon = ephem.Moon(site)
            for name, ra, dec in POINTS:
                body = ephem.FixedBody()
                body._ra = math.radians(ra)
                body._dec = math.radians(dec)
                body._epoch = ephem.J2000
                body.compute(site)
                rows.append("%s,%g,%g,%.6f,%.5f,%s,%g,%g,%.5f" % (
                    code, lon, lat, float(site.date) + DJD, math.degrees(moon.alt), name, ra, dec,
                    math.degrees(ephem.separation(moon, body))))
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "moon_reference.csv")
    with open(path, "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
