#!/usr/bin/python3
"""Writes ranking_reference.csv: a brute-force ranking of the catalogue's
objects brighter than magnitude 9 by their usable minutes over 30 nights at
two sites, from PyEphem (Debian's python3-ephem) sampled every minute.

    /usr/bin/python3 ranking/tests/make_ranking_fixture.py

A minute counts for an object when, at its start, the sun's centre is 18
degrees or more below the horizon, the object's centre stands at or above
30 degrees (topocentric, no refraction), and either the moon is down (its
upper limb below the horizon with the standard 34 arcminutes of refraction)
or the moon brightens the sky at the object by at most 0.3 magnitudes. The
brightening is Krisciunas and Schaefer's model (PASP 103, 1991) as
../shared/moonlight.md writes it: extinction 0.172 magnitudes per airmass,
a dark sky of 21.6 mag per square arcsecond at the zenith, the moon's light
scaled by the square of its mean distance over its distance. The nights
run from local noon to noon in a fixed zone, as a plan's windows do.

Lines: site,longitude,latitude,zone_hours,start,nights,name,minutes,moon_free_minutes
"""
import math
import os

import ephem

SITES = [("BER", 13.4, 52.5, 1, "2027/3/1"), ("CPT", 18.4, -33.9, 2, "2027/6/1")]
NIGHTS = 30
BRIGHTER_THAN = 9
LIMIT_DEGREES = 30
SUN_DARK_DEGREES = -18
EXTINCTION = 0.172
DARK_ZENITH = 21.6
BRIGHTENING_LIMIT = 0.3
MEAN_MOON_KM = 384400
KM_PER_AU = 149597870.7
HERE = os.path.dirname(os.path.abspath(__file__))
CATALOGUE = os.path.join(HERE, "..", "..", "targets", "data", "catalogue.tsv")


def nanolamberts(magnitude):
    return 34.08 * math.exp(20.7233 - 0.92104 * magnitude)


def airmass(zenith_degrees):
    s = math.sin(math.radians(zenith_degrees))
    return 1 / math.sqrt(1 - 0.96 * s * s)


def brightening(alpha, rho, moon_zenith, zenith, distance_km):
    """The moon's brightening of the sky at a point, magnitudes."""
    x = airmass(zenith)
    dark = nanolamberts(DARK_ZENITH) * 10 ** (-0.4 * EXTINCTION * (x - 1)) * x
    a = abs(alpha)
    illuminance = 10 ** (-0.4 * (3.84 + 0.026 * a + 4e-9 * a ** 4))
    c = math.cos(math.radians(rho))
    mie = 6.2e7 / (rho * rho) if rho < 10 else 10 ** (6.15 - rho / 40)
    scattering = 10 ** 5.36 * (1.06 + c * c) + mie
    moon = (scattering * illuminance * (MEAN_MOON_KM / distance_km) ** 2 *
            10 ** (-0.4 * EXTINCTION * airmass(min(moon_zenith, 90))) * (1 - 10 ** (-0.4 * EXTINCTION * x)))
    return 2.5 * math.log10((dark + moon) / dark)


def objects():
    chosen = []
    with open(CATALOGUE, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#"):
                continue
            cells = line.rstrip("\n").split("\t")
            if cells[4] and float(cells[4]) < BRIGHTER_THAN:
                body = ephem.FixedBody()
                body._ra = math.radians(float(cells[5]))
                body._dec = math.radians(float(cells[6]))
                body._epoch = ephem.J2000
                chosen.append((cells[0], body))
    return chosen


def rank(lon, lat, zone, start, chosen):
    site = ephem.Observer()
    site.lon, site.lat = math.radians(lon), math.radians(lat)
    site.elevation = 0
    site.pressure = 0  # no refraction
    sun, moon = ephem.Sun(), ephem.Moon()
    minutes = [0] * len(chosen)
    free = [0] * len(chosen)
    limit = math.radians(LIMIT_DEGREES)
    # Local noon of the first date, in UT.
    first = ephem.Date(ephem.Date(start) + (12 - zone) * ephem.hour)
    for m in range(NIGHTS * 24 * 60):
        site.date = ephem.Date(first + m * ephem.minute)
        sun.compute(site)
        if math.degrees(sun.alt) > SUN_DARK_DEGREES:
            continue
        moon.compute(site)
        moon_up = math.degrees(moon.alt) + math.degrees(moon.radius) > -34 / 60
        if moon_up:
            alpha = math.degrees(math.acos(max(-1.0, min(1.0, 2 * moon.moon_phase - 1))))
            distance = moon.earth_distance * KM_PER_AU
            moon_zenith = 90 - math.degrees(moon.alt)
        for i, (_, body) in enumerate(chosen):
            body.compute(site)
            if body.alt < limit:
                continue
            if not moon_up:
                minutes[i] += 1
                free[i] += 1
            elif brightening(alpha, math.degrees(ephem.separation(moon, body)), moon_zenith,
                             90 - math.degrees(body.alt), distance) <= BRIGHTENING_LIMIT:
                minutes[i] += 1
    return minutes, free


def main():
    chosen = objects()
    rows = ["# Usable minutes of the objects brighter than magnitude %d, PyEphem %s sampled every minute "
            "(make_ranking_fixture.py)" % (BRIGHTER_THAN, ephem.__version__)]
    for code, lon, lat, zone, start in SITES:
        minutes, free = rank(lon, lat, zone, start, chosen)
        order = sorted(range(len(chosen)), key=lambda i: (-minutes[i], -free[i], i))
        for i in order:
            rows.append("%s,%g,%g,%d,%s,%d,%s,%d,%d" % (code, lon, lat, zone, start.replace("/", "-"), NIGHTS,
                                                      chosen[i][0], minutes[i], free[i]))
    path = os.path.join(HERE, "data", "ranking_reference.csv")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
