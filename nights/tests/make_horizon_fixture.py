#!/usr/bin/python3
"""Writes horizon_reference.csv and the profiles it is made with
(horizon_*.hrz): the instants at which targets at fixed J2000 places, seen
from sites from 60 S to 70 N, come into the open sky of a horizon profile
and leave it in the day after a start. The sky is open where the target's
centre (no refraction) stands at or above 5 degrees and the profile's
altitude at its azimuth, and below the profile's upper limit where one is
given; the profile is linear in azimuth between its points, wrapping at 360.
From PyEphem (Debian's python3-ephem), a FixedBody at epoch J2000 sampled
every 10 seconds: an instant is the middle of the two samples either side.

    /usr/bin/python3 nights/tests/make_horizon_fixture.py

Lines: site,longitude,latitude,target,ra_deg,dec_deg,start_jd_ut,profile,kind,jd
  kind start: jd 1 where the target stands in the open sky at the start, else 0;
  kind rise: the target comes into the open sky; set: it leaves it.

And body_horizon_reference.csv, the same for a planet and the Moon, whose
places move through the day (PyEphem's Jupiter from VSOP87, its Moon from
ELP, topocentric at sea level):

Lines: site,longitude,latitude,body,start_jd_ut,profile,kind,jd
"""
import bisect
import math
import os

import ephem

MIN_ALTITUDE = 5.0
STEP_DAYS = 10.0 / 86400
SITES = [("MID", -60.0, -60.0), ("SOU", 18.48, -33.93), ("EQU", 36.8, -1.3), ("PAR", 2.35, 48.86),
         ("BER", 13.4, 52.5), ("TRO", 18.95, 69.65)]
# J2000 places (degrees): M 31, M 42, M 13, a far southern one, one on the
# equator, and one that passes near the zenith of the northern sites.
TARGETS = [("M31", 10.6847, 41.2687), ("M42", 83.8221, -5.3911), ("M13", 250.4235, 36.4613),
           ("S47", 6.0236, -72.0813), ("E00", 180.0, 0.0), ("N55", 300.0, 55.0)]
STARTS = ["2024/1/15 12:00", "2024/6/20 12:00"]
BODIES = [("Jupiter", ephem.Jupiter), ("Moon", ephem.Moon)]
DJD = 2415020.0  # ephem's dates count from 1899 December 31.5

# Each profile as its file holds it: (azimuth, altitude[, upper]) points, or
# 360 altitudes alone.
PROFILES = {
    # A tall wall with straight sides over the south-east, a low horizon elsewhere.
    "wall": [(0, 8), (120, 8), (120, 60), (200, 60), (200, 8)],
    # Trees all round but for a narrow gap in the west and a notch in the east.
    "gap": [(0, 40), (246, 40), (246, 6), (251, 6), (251, 40), (88, 40), (90, 12), (92, 40)],
    # A balcony's roof over the north: the sky above 45 degrees hidden there.
    "roof": [(0, 10, 45), (60, 10, 45), (60, 10), (300, 10), (300, 10, 45), (360, 10, 45)],
    # A mount controller's file: an altitude for each whole degree.
    "degrees": [round(18 + 12 * math.sin(math.radians(3 * a)) + 6 * math.cos(math.radians(a)), 1)
                for a in range(360)],
}


def jd(date):
    return float(date) + DJD


def vertices(points):
    """The points by azimuth, 360 first among those at 0 (a vertical edge
    keeps the order of its lines)."""
    keyed = []
    for index, p in enumerate(points):
        az = p[0]
        closing = az >= 360
        keyed.append(((0.0 if closing else az), 0 if closing else 1, index, p))
    keyed.sort()
    return [(k[0], k[3][1], k[3][2] if len(k[3]) > 2 else 90.0) for k in keyed]


def limits(vs, az):
    """The lower and upper altitude at an azimuth, degrees."""
    az = az % 360.0
    azimuths = [v[0] for v in vs]
    i = bisect.bisect_right(azimuths, az) - 1
    n = len(vs)
    if n == 1:
        return vs[0][1], vs[0][2]
    a0 = vs[i][0] - (360 if i < 0 else 0)
    j = (i + 1) % n
    a1 = vs[j][0] + (360 if j == 0 and i >= 0 else 0)
    f = (az - a0) / (a1 - a0) if a1 > a0 else 0
    return (vs[i][1] + f * (vs[j][1] - vs[i][1]), vs[i][2] + f * (vs[j][2] - vs[i][2]))


def write_profiles(folder):
    for name, points in PROFILES.items():
        with open(os.path.join(folder, "horizon_%s.hrz" % name), "w") as f:
            f.write("# %s (make_horizon_fixture.py)\n" % name)
            for p in points:
                f.write(("%g\n" % p) if not isinstance(p, tuple) else " ".join("%g" % x for x in p) + "\n")


def crossings(track, vs, prefix, begin, rows):
    """The start's side and each crossing of the open sky of a sampled track."""
    def open_sky(alt, az):
        lower, upper = limits(vs, az)
        return alt >= max(MIN_ALTITUDE, lower) and (upper >= 90 or alt < upper)
    before = open_sky(*track[0])
    rows.append("%s,start,%d" % (prefix, 1 if before else 0))
    for k in range(1, len(track)):
        now = open_sky(*track[k])
        if now != before:
            t = jd(begin) + (k - 0.5) * STEP_DAYS
            rows.append("%s,%s,%.7f" % (prefix, "rise" if now else "set", t))
        before = now


def track_of(site, body, begin, steps):
    """The body's (altitude, azimuth) in degrees every STEP_DAYS from begin."""
    track = []
    for k in range(steps + 1):
        site.date = ephem.Date(begin + k * STEP_DAYS)
        body.compute(site)
        track.append((math.degrees(body.alt), math.degrees(body.az)))
    return track


def write_bodies(folder, profiles):
    rows = ["# Horizon profiles from PyEphem %s (make_horizon_fixture.py): a planet's and the Moon's open-sky "
            "crossings, 10 s samples" % ephem.__version__]
    steps = int(round(1 / STEP_DAYS))
    for code, lon, lat in SITES:
        site = ephem.Observer()
        site.lon, site.lat = math.radians(lon), math.radians(lat)
        site.elevation = 0
        site.pressure = 0  # no refraction
        for name, make in BODIES:
            body = make()
            for start in STARTS:
                begin = ephem.Date(start)
                track = track_of(site, body, begin, steps)
                for profile, vs in profiles.items():
                    prefix = "%s,%g,%g,%s,%.6f,%s" % (code, lon, lat, name, jd(begin), profile)
                    crossings(track, vs, prefix, begin, rows)
    with open(os.path.join(folder, "body_horizon_reference.csv"), "w") as f:
        f.write("\n".join(rows) + "\n")


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
    write_profiles(folder)
    profiles = {}
    for name, points in PROFILES.items():
        if not isinstance(points[0], tuple):
            points = [(a, alt) for a, alt in enumerate(points)]
        profiles[name] = vertices(points)
    rows = ["# Horizon profiles from PyEphem %s (make_horizon_fixture.py): open-sky crossings, 10 s samples" %
            ephem.__version__]
    steps = int(round(1 / STEP_DAYS))
    for code, lon, lat in SITES:
        site = ephem.Observer()
        site.lon, site.lat = math.radians(lon), math.radians(lat)
        site.elevation = 0
        site.pressure = 0  # no refraction
        for name, ra, dec in TARGETS:
            body = ephem.FixedBody()
            body._ra = math.radians(ra)
            body._dec = math.radians(dec)
            body._epoch = ephem.J2000
            for start in STARTS:
                begin = ephem.Date(start)
                track = track_of(site, body, begin, steps)
                prefix = "%s,%g,%g,%s,%g,%g,%.6f" % (code, lon, lat, name, ra, dec, jd(begin))
                for profile, vs in profiles.items():
                    def open_sky(alt, az):
                        lower, upper = limits(vs, az)
                        return alt >= max(MIN_ALTITUDE, lower) and (upper >= 90 or alt < upper)
                    before = open_sky(*track[0])
                    rows.append("%s,%s,start,%d" % (prefix, profile, 1 if before else 0))
                    for k in range(1, len(track)):
                        now = open_sky(*track[k])
                        if now != before:
                            t = jd(begin) + (k - 0.5) * STEP_DAYS
                            rows.append("%s,%s,%s,%.7f" % (prefix, profile, "rise" if now else "set", t))
                        before = now
    with open(os.path.join(folder, "horizon_reference.csv"), "w") as f:
        f.write("\n".join(rows) + "\n")
    write_bodies(folder, profiles)


if __name__ == "__main__":
    main()
