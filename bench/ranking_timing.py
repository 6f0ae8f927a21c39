#!/usr/bin/python3
"""Ranking timing: `vesperin best` over the whole catalogue (13,960 objects
and the seven planets) at Berlin (13.4 E, 52.5 N, tz Europe/Berlin) from
2027-03-01, over 399 nights and over 30, beside the plain `vesperin plan`
of the same site and nights (no targets), with each one's peak memory.

    ranking_timing.py [BIN_DIR, default build] [--runs R]

CPU time is user + system from os.wait4 (plan_timing.run), the median of R
turns; the peak resident memory is GNU time's (/usr/bin/time -f %M) of one
more run of each, as wait4's would take in this Python process's own. The
aims: the ranking over 399 nights within 40 times the plain plan's CPU, over
30 nights within a second.
"""

import argparse
import os
import subprocess
import tempfile

from plan_timing import medians, ms, programs, run

SITE = ["--lon", "13.4", "--lat", "52.5", "--tz", "Europe/Berlin", "--name", "Berlin", "--start", "2027-03-01"]


def peak_kilobytes(command, folder):
    with tempfile.NamedTemporaryFile("r") as out:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", out.name] + command, cwd=folder, check=True,
                       stdout=subprocess.DEVNULL)
        return int(out.read().split()[-1])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bin_dir", nargs="?", default="build")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    vesperin = os.path.join(programs(args.bin_dir), "vesperin")
    with tempfile.TemporaryDirectory() as folder:
        rows = []
        for nights in (399, 30):
            plan = [vesperin, "plan"] + SITE + ["--nights", str(nights), "--dir", folder]
            best = [vesperin, "best"] + SITE + ["--nights", str(nights)]
            plan_cpu = medians([run(plan, folder) for _ in range(args.runs)])[1]
            best_cpu = medians([run(best, folder) for _ in range(args.runs)])[1]
            rows.append((nights, plan_cpu, peak_kilobytes(plan, folder), best_cpu, peak_kilobytes(best, folder)))
    print("%-8s %14s %12s %14s %12s %8s" % ("nights", "plan CPU", "plan peak", "best CPU", "best peak", "ratio"))
    for nights, plan_cpu, plan_peak, best_cpu, best_peak in rows:
        print("%-8d %s %9.1f MB %s %9.1f MB %7.1fx" % (nights, ms(plan_cpu), plan_peak / 1024,
                                                               ms(best_cpu), best_peak / 1024, best_cpu / plan_cpu))


if __name__ == "__main__":
    main()
