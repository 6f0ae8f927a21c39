#!/usr/bin/python3
"""Writes target_reference.csv: for targets at fixed J2000 places seen from
sites from 60 S to 70 N and two polar ones, the instants at which each
crosses 30 degrees (its centre, no refraction) in the day after a start,
its upper transit and the altitude then, and the Moon's topocentric
distance from it at the middle of the day. From PyEphem (Debian's
python3-ephem), a FixedBody at epoch J2000.

    /usr/bin/python3 nights/tests/make_target_fixture.py

Lines: site,longitude,latitude,target,ra_deg,dec_deg,start_jd_ut,kind,value[,value2]
  kind rise/set: value the Julian Date UT of the crossing;
  kind transit: value the Julian Date UT, value2 the altitude in degrees;
  kind moon: value the Julian Date UT, value2 the separation in degrees.
"""
import math
import os

import ephem

SITES = [("PAR", 2.35, 48.86), ("SCP", -70.74, -30.17), ("SOU", 18.48, -33.93), ("AKL", 174.77, -36.85),
         ("TRO", 18.95, 69.65), ("MID", -60.0, -60.0), ("EQU", 36.8, -1.3), ("POL", 15.6, 78.2),
         ("ALE", -62.3, 82.5)]
# J2000 places (degrees): M 31, M 42, M 13, the south galactic pole's
# neighbourhood, a far southern one, and one near the north celestial pole.
TARGETS = [("M31", 10.6847, 41.2687), ("M42", 83.8221, -5.3911), ("M13", 250.4235, 36.4613),
           ("S47", 6.0236, -72.0813), ("N85", 40.0, 85.0), ("E00", 180.0, 0.0)]
STARTS = ["2024/1/15 12:00", "2024/6/20 12:00", "2025/10/3 12:00"]
DJD = 2415020.0  # ephem's dates count from 1899 December 31.5


def jd(date):
    return float(date) + DJD


def main():
    rows = ["# Targets from PyEphem %s (make_target_fixture.py): crossings of 30 degrees, transits, Moon" %
            ephem.__version__]
    for code, lon, lat in SITES:
        for name, ra, dec in TARGETS:
            body = ephem.FixedBody()
            body._ra = math.radians(ra)
            body._dec = math.radians(dec)
            body._epoch = ephem.J2000
            for start in STARTS:
                site = ephem.Observer()
                site.lon, site.lat = math.radians(lon), math.radians(lat)
                site.elevation = 0
                site.pressure = 0  # no refraction
                site.horizon = "30"
                begin = ephem.Date(start)
                end = ephem.Date(begin + 1)
                prefix = "%s,%g,%g,%s,%g,%g,%.6f" % (code, lon, lat, name, ra, dec, jd(begin))
                for kind, finder in (("rise", site.next_rising), ("set", site.next_setting)):
                    site.date = begin
                    while True:
                        try:
                            t = finder(body, use_center=True)
                        except (ephem.AlwaysUpError, ephem.NeverUpError):
                            break
                        if t >= end:
                            break
                        rows.append("%s,%s,%.7f" % (prefix, kind, jd(t)))
                        site.date = ephem.Date(t + ephem.minute)
                site.date = begin
                site.horizon = "0"
                t = site.next_transit(body)
                if t < end:
                    site.date = t
                    body.compute(site)
                    rows.append("%s,transit,%.7f,%.4f" % (prefix, jd(t), math.degrees(body.alt)))
                middle = ephem.Date(begin + 0.5)
                site.date = middle
                body.compute(site)
                moon = ephem.Moon(site)
                rows.append("%s,moon,%.7f,%.4f" % (prefix, jd(middle), math.degrees(ephem.separation(moon, body))))
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "target_reference.csv")
    with open(path, "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
