#!/usr/bin/python3
"""The target table of target_timing.py as a PyEphem user would make it
(Debian's python3-ephem): for each night (civil noon to civil noon, Berlin)
the sun's crossings of -18 degrees and the moon's rising and setting, then
for each Messier object its rising and setting at 30 degrees (horizon '30',
its centre), and the overlaps, in plain Python around next_rising and
next_setting. No refraction (pressure 0), as Vesperin takes the targets.

    pyephem_targets.py OUT.csv NIGHTS [STRIDE]

Nights 2024-01-01, then every STRIDE-th date (default 1), NIGHTS of them
(0: only the set-up, for the start-up time).
"""

import math
import sys

import ephem

import target_nights as tn

EPHEM_JD = 2415020.0  # ephem.Date 0, 1899 December 31 noon


def up_spans(observer, body, horizon_degrees, use_center, start, end):
    """The spans of [start, end) (ephem dates) in which the body is above the
    horizon: its state at the start, then its settings and risings in turn."""
    observer.horizon = str(horizon_degrees)
    observer.date = start
    body.compute(observer)
    altitude = body.alt + (0 if use_center else body.radius)
    up = altitude > math.radians(horizon_degrees)
    spans, since, t = [], start, start
    while True:
        observer.date = t
        try:
            if up:
                t = float(observer.next_setting(body, use_center=use_center))
            else:
                t = float(observer.next_rising(body, use_center=use_center))
        except ephem.AlwaysUpError:
            if up:
                spans.append((since, end))
            return spans
        except ephem.NeverUpError:
            return spans
        if t >= end:
            if up:
                spans.append((since, end))
            return spans
        if up:
            spans.append((since, t))
        since, up = t, not up


def main():
    out, nights = sys.argv[1], int(sys.argv[2])
    stride = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    observer = ephem.Observer()
    observer.lon = str(tn.LONGITUDE)
    observer.lat = str(tn.LATITUDE)
    observer.elevation = 0
    observer.pressure = 0
    sun, moon = ephem.Sun(), ephem.Moon()
    targets = []
    for name, ra, dec in tn.messier():
        body = ephem.FixedBody()
        body._ra, body._dec, body._epoch = math.radians(ra), math.radians(dec), ephem.J2000
        body.name = name
        targets.append(body)

    rows = []
    for date, start_jd, end_jd in tn.night_windows(tn.FIRST, nights, stride):
        start, end = start_jd - EPHEM_JD, end_jd - EPHEM_JD
        dark = tn.complement(up_spans(observer, sun, tn.TWILIGHT_DEGREES, True, start, end), start, end)
        moon_up = up_spans(observer, moon, tn.MOON_LIMB_DEGREES, False, start, end)
        moon_down = tn.complement(moon_up, start, end)
        for body in targets:
            high = tn.intersection(up_spans(observer, body, tn.LIMIT_DEGREES, True, start, end), dark)
            free = tn.intersection(high, moon_down)
            rows.append((date, body.name, tn.total(high) * 1440, tn.total(free) * 1440))
    tn.write_table(out, rows)


if __name__ == "__main__":
    main()
