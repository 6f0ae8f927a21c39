#!/usr/bin/python3
"""Writes data/event_reference.csv: every sunrise, sunset, moonrise, moonset
and twilight crossing at a few sites over a few months each, from an
independent ephemeris (Debian's python3-ephem), for the ephemeris tests.

Run once, by hand, when the cases change:
    /usr/bin/python3 ephemeris/tests/make_event_fixture.py
The tests read only the committed CSV.

Horizons (no refraction, pressure 0): the moon's upper limb 34 arcminutes
below the horizon; the sun's centre 0.836 degrees (0:50.16) below it; twilight
the sun's centre 18, 12 or 6 degrees below. Each crossing is bracketed by a
scan of the altitude every two minutes (a turning point near the horizon is
searched, so a short rise and set is found), then solved by ephem's own
next_rising / next_setting, or by bisection where that lands outside the
bracket (a graze it steps over).

Columns: see the header lines the script writes.
"""

import math
import os
import sys

import ephem

# code, name, longitude (degrees, east positive), latitude, first and last UT
# date of the span, twilight altitudes (degrees below the horizon).
SITES = [
    ("PAR", "Paris, an hour from Greenwich", 2.3522, 48.8566, "1990/1/1", "1990/7/1", (18, 6)),
    ("TOK", "Tokyo, east", 139.6917, 35.6895, "2024/1/1", "2024/4/1", (18,)),
    ("BOM", "Mumbai, zone 5.5", 72.8777, 19.0760, "2025/1/1", "2025/4/1", (18, 12)),
    ("ADL", "Adelaide, south, zone 9.5", 138.6007, -34.9285, "2024/5/1", "2024/8/1", (18, 12)),
    ("USA", "the worked run's site", -100.0, 40.0, "1990/1/1", "1990/4/1", (18,)),
    ("ARC", "the arctic run's site, 69.5 north", 20.0, 69.5, "1990/1/1", "1991/1/1", (18, 12, 6)),
    ("ALT", "Alert, 82.5 north", -62.3481, 82.5018, "2024/1/1", "2025/1/1", (18,)),
]

# Instants for the Moon's apparent geocentric place of date.
MOON_PLACE_DATES = ["1950/1/1", "1990/1/1 6:00", "2000/1/1 12:00", "2012/7/4 18:30", "2024/1/1", "2030/5/1"]

SCAN_STEP = 2 * ephem.minute
TOLERANCE = 0.01 * ephem.second
MOON_HORIZON = -34 * ephem.arcminute
SUN_HORIZON = ephem.degrees("-0:50.16")
NEAR = math.radians(0.2)  # a turning point nearer the horizon than this is searched
GRAZE_RATE = math.radians(1 / 60)  # radians per minute: slower crossings are grazes


def observer_at(lon, lat):
    o = ephem.Observer()
    o.lon = str(lon)
    o.lat = str(lat)
    o.elevation = 0
    o.pressure = 0
    return o


def moon_function(o):
    moon = ephem.Moon()

    def f(t):
        o.date = t
        moon.compute(o)
        return moon.alt + moon.radius - MOON_HORIZON

    return f


def sun_altitude(o):
    sun = ephem.Sun()

    def alt(t):
        o.date = t
        sun.compute(o)
        return sun.alt

    return alt


def bisect(f, a, fa, b):
    while b - a > TOLERANCE:
        m = (a + b) / 2
        fm = f(m)
        if (fm > 0) == (fa > 0):
            a, fa = m, fm
        else:
            b = m
    return (a + b) / 2


def turning_point(f, a, b, minimum):
    r = (math.sqrt(5) - 1) / 2
    g = (lambda t: f(t)) if minimum else (lambda t: -f(t))
    x1, x2 = b - r * (b - a), a + r * (b - a)
    g1, g2 = g(x1), g(x2)
    while b - a > TOLERANCE:
        if g1 < g2:
            b, x2, g2 = x2, x1, g1
            x1 = b - r * (b - a)
            g1 = g(x1)
        else:
            a, x1, g1 = x1, x2, g2
            x2 = a + r * (b - a)
            g2 = g(x2)
    return (a + b) / 2


def ephem_solution(o, body, horizon, use_center, a, b, rising):
    """ephem's own rise or set time after a, if it lies in [a, b]."""
    o.date = a
    o.horizon = horizon
    try:
        t = o.next_rising(body, use_center=use_center) if rising else o.next_setting(body, use_center=use_center)
    except (ephem.AlwaysUpError, ephem.NeverUpError):
        return None
    t = float(t)
    return t if a - TOLERANCE <= t <= b + TOLERANCE else None


def crossings(f, start, end, solver):
    """Every sign change of f in [start, end): (time, rising, slope arcsec/minute, how)."""
    times = []
    t = start
    while t < end:
        times.append(t)
        t += SCAN_STEP
    values = [f(t) for t in times]
    found = []

    def slope(t):
        h = 10 * ephem.second
        return abs(f(t + h) - f(t - h)) / (2 * h) * (180 / math.pi * 3600) * ephem.minute

    def solve(a, fa, b, fb):
        rising = fb > 0
        # ephem's own search for steep crossings; a graze by bisection (ephem's
        # rise and set search can step over one, or take very long near it).
        steep = abs(fb - fa) / (b - a) * ephem.minute > GRAZE_RATE
        t = solver(a, b, rising) if steep else None
        how = "ephem"
        if t is None:
            t, how = bisect(f, a, fa, b), "bisect"
        found.append((t, rising, slope(t), how))

    for i in range(len(times) - 1):
        a, b, fa, fb = times[i], times[i + 1], values[i], values[i + 1]
        if (fa > 0) != (fb > 0):
            solve(a, fa, b, fb)
            continue
        if i == 0:
            continue
        fp = values[i - 1]
        # A turn toward zero at sample i, close to it: look for a crossing and back.
        if (fp > 0) == (fa > 0) and abs(fa) < NEAR and abs(fa) < abs(fp) and abs(fa) <= abs(fb):
            minimum = fa > 0
            turn = turning_point(f, times[i - 1], b, minimum)
            ft = f(turn)
            if (ft > 0) != (fa > 0):
                solve(times[i - 1], fp, turn, ft)
                solve(turn, ft, b, fb)
    found.sort()
    return [c for c in found if start <= c[0] < end], values[0] > 0


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "event_reference.csv")
    lines = [
        "# Sun, moon and twilight crossings from ephem %s (make_event_fixture.py)." % ephem.__version__,
        "# S,site,longitude east,latitude,start JD UT,end JD UT,twilight degrees below (;),name",
        "# A,site,series,above at start (1/0)   series: SUN, MOON, TW18, TW12, TW6",
        "# E,site,series,JD UT,R rising / F falling,rate through the horizon (arcsec per minute)",
        "# P,JD UT,apparent geocentric RA of date (deg),Dec (deg),distance (km)",
    ]
    for code, name, lon, lat, first, last, twilights in SITES:
        start = float(ephem.Date(first))
        end = float(ephem.Date(last))
        o = observer_at(lon, lat)
        sun = ephem.Sun()
        moon = ephem.Moon()
        series = [("SUN", None, lambda a, b, r: ephem_solution(o, sun, SUN_HORIZON, True, a, b, r)),
                  ("MOON", moon_function(observer_at(lon, lat)),
                   lambda a, b, r: ephem_solution(o, moon, MOON_HORIZON, False, a, b, r))]
        alt = sun_altitude(observer_at(lon, lat))
        series[0] = ("SUN", lambda t: alt(t) - SUN_HORIZON, series[0][2])
        for degrees in twilights:
            target = -math.radians(degrees)
            series.append(("TW%d" % degrees, (lambda target: lambda t: alt(t) - target)(target),
                           (lambda h: lambda a, b, r: ephem_solution(o, sun, h, True, a, b, r))(str(-degrees))))
        lines.append("S,%s,%r,%r,%.6f,%.6f,%s,%s" % (code, lon, lat, start + 2415020, end + 2415020,
                                                      ";".join(str(d) for d in twilights), name))
        for label, f, solver in series:
            found, above = crossings(f, start, end, solver)
            lines.append("A,%s,%s,%d" % (code, label, 1 if above else 0))
            for t, rising, rate, how in found:
                lines.append("E,%s,%s,%.6f,%s,%.1f" % (code, label, t + 2415020, "R" if rising else "F", rate))
            bisected = sum(1 for c in found if c[3] == "bisect")
            print(code, label, len(found), "crossings,", bisected, "by bisection", file=sys.stderr)
    for text in MOON_PLACE_DATES:
        d = ephem.Date(text)
        m = ephem.Moon(d)
        lines.append("P,%.6f,%.7f,%.7f,%.3f" % (float(d) + 2415020, math.degrees(m.g_ra), math.degrees(m.g_dec),
                                                m.earth_distance * ephem.meters_per_au / 1000))
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("wrote", out, file=sys.stderr)


if __name__ == "__main__":
    sys.exit(main())
