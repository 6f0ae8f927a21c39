#!/usr/bin/python3
"""The same events as a Vesperin run computes, from PyEphem: for a site and a
run of nights, every moonrise, moonset, sunrise, sunset and twilight crossing
(sun's centre 18 degrees below the horizon), the way a PyEphem user would
find them: next_rising / next_setting from the start of the run to its end.
The comparison partner of plan_timing.py.

    pyephem_plan.py LONGITUDE LATITUDE FIRST_DATE NIGHTS   (date as YYYY/M/D)
"""

import sys

import ephem


def events(observer, body, horizon, use_center, start, end):
    observer.horizon = horizon
    found = []
    for search in (observer.next_rising, observer.next_setting):
        observer.date = start
        while True:
            try:
                t = search(body, use_center=use_center)
            except (ephem.AlwaysUpError, ephem.NeverUpError):
                observer.date = observer.date + 1
                if observer.date >= end:
                    break
                continue
            if t >= end:
                break
            found.append(float(t))
            observer.date = t + ephem.minute
    return sorted(found)


def main():
    lon, lat, first, nights = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    observer = ephem.Observer()
    observer.lon = lon
    observer.lat = lat
    observer.elevation = 0
    observer.pressure = 0
    start = ephem.Date(first)
    end = ephem.Date(start + nights + 1)
    total = 0
    total += len(events(observer, ephem.Moon(), "-0:34", False, start, end))
    total += len(events(observer, ephem.Sun(), "-0:50.16", True, start, end))
    total += len(events(observer, ephem.Sun(), "-18", True, start, end))
    print(total, "events")


if __name__ == "__main__":
    main()
