#!/usr/bin/python3
"""Schedule timing: ten targets over 399 nights in one `vesperin plan`, with
and without --schedule (Berlin, tz Europe/Berlin, from 2024-01-01, a
--targets file of ten Messier and NGC objects, three of them narrowband, two
with an hours goal), and the ratio of the two CPU times. The schedule should
cost at most as much again as the plan it schedules.

    schedule_timing.py [BIN_DIR, default build] [--runs R]

Each run is a whole process; its CPU time is user + system from os.wait4
(plan_timing.run), the median of R turns.
"""

import argparse
import os
import tempfile

from plan_timing import medians, ms, run

TARGETS = """M 31 hours=20 priority=6
M 42 filters=narrowband priority=7
M 45
M 51 priority=6
M 81
M 101 hours=15
M 13 priority=4
M 27 filters=narrowband
NGC 7000 filters=narrowband
M 57 priority=3
"""


def plan(bin_dir, folder, scheduled):
    command = [os.path.join(bin_dir, "vesperin"), "plan", "--lon", "13.405", "--lat", "52.52", "--tz",
               "Europe/Berlin", "--start", "2024-01-01", "--nights", "399", "--targets", "season.txt", "--csv",
               "--dir", folder]
    if scheduled:
        command.append("--schedule")
    return run(command, folder)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("bin_dir", nargs="?", default="build/bin")
    parser.add_argument("--runs", type=int, default=7)
    arguments = parser.parse_args()
    bin_dir = os.path.abspath(arguments.bin_dir)
    if os.path.isdir(os.path.join(bin_dir, "bin")):
        bin_dir = os.path.join(bin_dir, "bin")
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "season.txt"), "w") as file:
            file.write(TARGETS)
        times = {}
        for scheduled in (False, True):
            _, cpu = medians([plan(bin_dir, folder, scheduled) for _ in range(arguments.runs)])
            times[scheduled] = cpu
            print("%-22s %s CPU" % ("with --schedule" if scheduled else "without --schedule", ms(cpu)))
        print("ratio %.2f (at most 2 wanted)" % (times[True] / times[False]))


if __name__ == "__main__":
    main()
