#!/usr/bin/python3
"""Writes data/planet_reference.csv: the planets and the Moon seen from sites
from 60 S to 70 N on dates from 1900 to 2100, from an independent ephemeris
(Debian's python3-ephem: VSOP87 for the planets, ELP for the Moon), for the
planet tests.

Run once, by hand, when the cases change:
    /usr/bin/python3 ephemeris/tests/make_planet_fixture.py
The tests read only the committed CSV.

For each site, date and body, over the day from the date's 12h UT less the
site's longitude (a local noon): the crossings of 15 degrees by the body's
centre (topocentric, no refraction, pressure 0), its upper transit and the
altitude then; and the Sun's centre crossing 6 degrees below the horizon.
For each planet on dates every two and a half years: its visual magnitude,
apparent diameter, illuminated fraction and signed elongation (east
positive), geocentric. And over a few spans, the instants of opposition and
conjunction (the planet's ecliptic longitude against the Sun's) and of
greatest elongation (the largest separation from the Sun).

Lines (Julian Dates UT):
  X,site,longitude,latitude,body,start_jd,rise|set,jd
  T,site,longitude,latitude,body,start_jd,jd,altitude_degrees
  C,site,longitude,latitude,start_jd,rise|set,jd          the Sun at -6 degrees
  F,body,jd,magnitude,diameter_arcsec,illuminated_fraction,elongation_degrees
  V,body,kind,jd                                          kind: opposition, conjunction, east, west
"""
import math
import os

import ephem

SITES = [("S60", 30.0, -60.0), ("SCP", -70.74, -30.17), ("EQU", 36.8, -1.3), ("DEN", -104.99, 39.74),
         ("PAR", 2.35, 48.86), ("N70", 18.95, 69.65)]
DATES = ["1903/3/10", "1957/8/1", "2000/1/1", "2024/6/20", "2061/11/5", "2099/9/1"]
BODIES = ["Mercury", "Venus", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune", "Moon"]
PLANETS = BODIES[:7]
LIMIT_DEGREES = 15
# Spans for the events: a few years around now, and two at the ends of the range.
EVENT_SPANS = [("1901/1/1", "1903/1/1"), ("2024/1/1", "2027/1/1"), ("2097/1/1", "2099/1/1")]
DJD = 2415020.0  # ephem's dates count from 1899 December 31.5
MINUTE = ephem.minute


def jd(date):
    return float(date) + DJD


def body_named(name):
    return getattr(ephem, name)()


def observer(lon, lat, horizon):
    site = ephem.Observer()
    site.lon, site.lat = math.radians(lon), math.radians(lat)
    site.elevation = 0
    site.pressure = 0  # no refraction
    site.horizon = horizon
    return site


def crossings(site, body, begin, end):
    found = []
    for kind, finder in (("rise", site.next_rising), ("set", site.next_setting)):
        site.date = begin
        while True:
            try:
                t = finder(body, use_center=True)
            except (ephem.AlwaysUpError, ephem.NeverUpError):
                break
            if t >= end:
                break
            found.append((kind, t))
            site.date = ephem.Date(t + MINUTE)
    return sorted(found, key=lambda x: x[1])


def east_of_sun(body, t):
    """Ecliptic longitude of the body less the Sun's, radians in (-pi, pi]."""
    body.compute(t)
    sun = ephem.Sun(t)
    d = float(ephem.Ecliptic(body).lon) - float(ephem.Ecliptic(sun).lon)
    return math.atan2(math.sin(d), math.cos(d))


def separation(body, t):
    body.compute(t)
    return float(ephem.separation(body, ephem.Sun(t)))


def bisect(f, a, b):
    fa = f(a)
    while b - a > 0.1 * MINUTE:
        m = (a + b) / 2
        fm = f(m)
        if (fm > 0) == (fa > 0):
            a, fa = m, fm
        else:
            b = m
    return (a + b) / 2


def golden_maximum(f, a, b):
    r = (math.sqrt(5) - 1) / 2
    x1, x2 = b - r * (b - a), a + r * (b - a)
    f1, f2 = f(x1), f(x2)
    while b - a > MINUTE:
        if f1 > f2:
            b, x2, f2 = x2, x1, f1
            x1 = b - r * (b - a)
            f1 = f(x1)
        else:
            a, x1, f1 = x1, x2, f2
            x2 = a + r * (b - a)
            f2 = f(x2)
    return (a + b) / 2


def events(name, start, end):
    body = body_named(name)
    inner = name in ("Mercury", "Venus")
    rows = []
    t = ephem.Date(start)
    end = ephem.Date(end)
    previous = math.sin(east_of_sun(body, t))
    e0, e1 = separation(body, t - 1), separation(body, t)
    while t < end:
        u = ephem.Date(t + 1)
        now_d = east_of_sun(body, u)
        now = math.sin(now_d)
        if (previous > 0) != (now > 0):
            root = bisect(lambda x: math.sin(east_of_sun(body, x)), t, u)
            kind = "conjunction" if abs(east_of_sun(body, root)) < math.pi / 2 else "opposition"
            rows.append("V,%s,%s,%.6f" % (name, kind, jd(root)))
        e2 = separation(body, u)
        if inner and e1 > e0 and e1 >= e2:
            top = golden_maximum(lambda x: separation(body, x), t - 1, u)
            side = "east" if east_of_sun(body, top) > 0 else "west"
            rows.append("V,%s,%s,%.6f" % (name, side, jd(top)))
        e0, e1, previous, t = e1, e2, now, u
    return rows


def main():
    rows = ["# Planets and the Moon from PyEphem %s (make_planet_fixture.py)" % ephem.__version__]
    for code, lon, lat in SITES:
        for date in DATES:
            begin = ephem.Date(ephem.Date(date) + 0.5 - lon / 360)
            end = ephem.Date(begin + 1)
            prefix = "%s,%g,%g" % (code, lon, lat)
            twilight = observer(lon, lat, "-6")
            for kind, t in crossings(twilight, ephem.Sun(), begin, end):
                rows.append("C,%s,%.6f,%s,%.7f" % (prefix, jd(begin), kind, jd(t)))
            for name in BODIES:
                body = body_named(name)
                site = observer(lon, lat, str(LIMIT_DEGREES))
                for kind, t in crossings(site, body, begin, end):
                    rows.append("X,%s,%s,%.6f,%s,%.7f" % (prefix, name, jd(begin), kind, jd(t)))
                site = observer(lon, lat, "0")
                site.date = begin
                t = site.next_transit(body)
                if t < end:
                    site.date = t
                    body.compute(site)
                    rows.append("T,%s,%s,%.6f,%.7f,%.4f" % (prefix, name, jd(begin), jd(t), math.degrees(body.alt)))
    year = 1900.0
    while year <= 2100:
        t = ephem.Date(ephem.Date("1900/1/1") + (year - 1900) * 365.25)
        for name in PLANETS:
            body = body_named(name)
            body.compute(t)
            rows.append("F,%s,%.6f,%.2f,%.4f,%.5f,%.4f" % (name, jd(t), body.mag, body.size, body.phase / 100,
                                                            math.degrees(body.elong)))
        year += 2.5
    for start, end in EVENT_SPANS:
        for name in PLANETS:
            rows += events(name, start, end)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "planet_reference.csv")
    with open(path, "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
