#!/usr/bin/python3
"""The target table of target_timing.py made with astroplan (Debian's
python3-astroplan): for each night (civil noon to civil noon, Berlin) and
each Messier object, the minutes in astronomical darkness with the object at
or above 30 degrees, and of those the minutes with the moon down, from
astroplan's constraints over a time grid of STEP minutes (a sample at the
middle of each step stands for the whole step).

    astroplan_targets.py OUT.csv NIGHTS [STRIDE [STEP]]

Nights 2024-01-01, then every STRIDE-th date (default 1), NIGHTS of them
(0: only the set-up, for the start-up time). STEP defaults to 10 minutes.

Offline: astropy may not download anything. The Earth orientation comes
from the IERS-B table astropy ships (it ends in late 2022; past its end
astropy holds the last values, a UT1 error of a fraction of a second, so
its degraded-accuracy error is turned into a warning, filtered). Sun and
moon are astropy's built-in ephemerides, which need no files.
"""

import sys
import warnings

import numpy as np

from astropy.utils import data, iers

# Before astroplan is imported: it reads the IERS table as it loads.
data.conf.allow_internet = False
iers.conf.auto_download = False
iers.conf.auto_max_age = None
iers.conf.iers_degraded_accuracy = "warn"
iers.earth_orientation_table.set(iers.IERS_B.open())

import astropy.units as u  # noqa: E402
from astropy.coordinates import EarthLocation, SkyCoord  # noqa: E402
from astropy.time import Time  # noqa: E402
from astroplan import AltitudeConstraint, AtNightConstraint, FixedTarget, Observer, is_event_observable  # noqa: E402
from astroplan.constraints import Constraint  # noqa: E402

import target_nights as tn  # noqa: E402


class MoonDownConstraint(Constraint):
    """The moon's upper limb below MOON_LIMB_DEGREES: astroplan has no
    moon-below-the-horizon constraint (MoonIlluminationConstraint counts a
    moon whose centre is below 0 degrees as down, a different horizon)."""

    def compute_constraint(self, times, observer, targets):
        moon = observer.moon_altaz(times)  # topocentric, no refraction (pressure 0)
        semidiameter = np.degrees(np.arcsin(tn.MOON_RADIUS_KM / moon.distance.to_value(u.km)))
        return moon.alt.to_value(u.deg) + semidiameter < tn.MOON_LIMB_DEGREES


def main():
    out, nights = sys.argv[1], int(sys.argv[2])
    stride = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    step = float(sys.argv[4]) if len(sys.argv) > 4 else 10.0
    warnings.simplefilter("ignore", iers.IERSDegradedAccuracyWarning)
    warnings.filterwarnings("ignore", message=".*leap.second.*")
    warnings.filterwarnings("ignore", message="Tried to get polar motions")  # past the table: the 50-year mean

    observer = Observer(location=EarthLocation.from_geodetic(tn.LONGITUDE * u.deg, tn.LATITUDE * u.deg, 0 * u.m),
                        name=tn.NAME, timezone=tn.TZ)  # pressure 0: no refraction
    catalogue = tn.messier()
    names = [name for name, _, _ in catalogue]
    targets = [FixedTarget(SkyCoord(ra * u.deg, dec * u.deg, frame="icrs"), name=name) for name, ra, dec in catalogue]
    dark_high = [AtNightConstraint.twilight_astronomical(), AltitudeConstraint(min=tn.LIMIT_DEGREES * u.deg)]
    moon_down = MoonDownConstraint()

    rows = []
    for date, start, end in tn.night_windows(tn.FIRST, nights, stride):
        cells = int(round((end - start) * 1440 / step))
        times = Time(start + (np.arange(cells) + 0.5) * step / 1440, format="jd", scale="utc")
        high = is_event_observable(dark_high, observer, targets, times=times)  # targets x times
        free = high & is_event_observable([moon_down], observer, targets, times=times)
        for name, h, f in zip(names, high.sum(axis=1) * step, free.sum(axis=1) * step):
            rows.append((date, name, h, f))
        observer._altaz_cache = {}  # a night's grid is not used again
        observer._moon_cache = {}
    tn.write_table(out, rows)


if __name__ == "__main__":
    main()
