#!/usr/bin/python3
"""The moon and sun table of a Vesperin run, computed with PyEphem, as the
whole-process benchmark's yardstick: for each of the run's dates, the local
times and azimuths of moonrise, moonset, sunrise and sunset against the same
horizons (the upper limb of the moon, the sun's centre 0.836 degrees down,
refraction taken into the horizon), written to MOON.TXT and SUN.TXT.

Usage: pyephem_table.py <longitude> <latitude> <zone hours, west negative>
                        <first date YYYY/MM/DD> <dates>
"""
import math
import sys

import ephem


def hours(event, zone):
    local = ephem.Date(event + zone * ephem.hour).tuple()
    return local[3] + local[4] / 60.0


def table(observer, body, zone, first, dates, use_center):
    lines = []
    for k in range(dates):
        midnight = ephem.Date(first + k - zone * ephem.hour)
        cells = []
        for search in (observer.next_rising, observer.next_setting):
            observer.date = midnight
            try:
                event = search(body, use_center=use_center)
            except (ephem.AlwaysUpError, ephem.NeverUpError):
                cells.append("0 0 0")
                continue
            observer.date = event
            body.compute(observer)
            cells.append("%.6g %.6g 0" % (hours(event, zone), float(body.az)))
        lines.append(" ".join(cells))
    return lines


def main():
    longitude, latitude, zone = (float(v) for v in sys.argv[1:4])
    first = ephem.Date(sys.argv[4])
    dates = int(sys.argv[5])
    observer = ephem.Observer()
    observer.lon = str(longitude)
    observer.lat = str(latitude)
    observer.elevation = 0
    observer.pressure = 0  # refraction is in the horizon
    observer.horizon = "-0:34"
    moon = table(observer, ephem.Moon(), zone, first, dates, False)
    observer.horizon = str(-math.degrees(0.014593))
    sun = table(observer, ephem.Sun(), zone, first, dates, True)
    for name, lines in (("MOON.TXT", moon), ("SUN.TXT", sun)):
        with open(name, "w") as out:
            out.write("\r\n".join(lines) + "\r\n")


if __name__ == "__main__":
    main()
