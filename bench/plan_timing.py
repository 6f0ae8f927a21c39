#!/usr/bin/python3
"""Whole-plan timing: the three programs of a run as whole processes
(moonrise with its dialog typed in, sunrise, nightplan) against a PyEphem
script that computes the same moon, sun and twilight events, run in turns.

    plan_timing.py path/to/build-release/bin [runs]

Prints the median wall time of each and their ratio. Paris, zone 1, from
1990 January 1, the longest run the dialog takes (399 nights).
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

LONGITUDE, LATITUDE, ZONE, NIGHTS = "2.35", "48.86", "1", 399
DIALOG = "\n\nN\n%s\n%s\n%s\nParis\n1,1,1990\n%d\nN\n" % (ZONE, LONGITUDE, LATITUDE, NIGHTS)


def run_vesperin(bin_dir, folder):
    begin = time.perf_counter()
    subprocess.run([os.path.join(bin_dir, "moonrise")], input=DIALOG.encode(), cwd=folder, check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run([os.path.join(bin_dir, "sunrise")], cwd=folder, check=True, stdout=subprocess.DEVNULL)
    subprocess.run([os.path.join(bin_dir, "nightplan")], cwd=folder, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - begin


def run_pyephem():
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pyephem_plan.py")
    begin = time.perf_counter()
    subprocess.run(["/usr/bin/python3", script, LONGITUDE, LATITUDE, "1990/1/1 11:00", str(NIGHTS)], check=True,
                   stdout=subprocess.DEVNULL)
    return time.perf_counter() - begin


def main():
    bin_dir = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    ours, theirs = [], []
    with tempfile.TemporaryDirectory() as folder:
        for _ in range(runs):
            ours.append(run_vesperin(bin_dir, folder))
            theirs.append(run_pyephem())
    a, b = statistics.median(ours), statistics.median(theirs)
    print("moonrise + sunrise + nightplan, %d nights: %.1f ms (median of %d)" % (NIGHTS, a * 1000, runs))
    print("PyEphem, the same events:            %.1f ms" % (b * 1000))
    print("ratio: %.0f" % (b / a))


if __name__ == "__main__":
    main()
