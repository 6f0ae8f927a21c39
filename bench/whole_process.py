#!/usr/bin/python3
"""Whole-process benchmark of the table stage: a 400-date run of the real
programs (moonrise with its questions answered through a pipe, then
sunrise) taken in turns with a PyEphem script computing the same moon and
sun table (bench/pyephem_table.py). Prints the median wall time and the
median CPU time (user + system of each child, from os.wait4) of each, the
ratios, and the peak memory of every program (its maximum resident set
size, from GNU time in one more run of each). With --against, a second build (a bin dir or a build
folder) runs in the same turns and both are shown side by side. The whole
plan, nightplan and vesperin plan included, is timed by plan_timing.py; the
measuring is the same code.

The runs take place in a new directory in RAM (/dev/shm) where there is one:
the programs flush every file to its disk before they rename it into place,
and on a disk that flush, not the program, would be what the wall time
measures. Give a directory as the third argument to run elsewhere.

Installs Debian's python3-ephem (and time) with apt-get when missing.

Usage: bench/whole_process.py [build directory or bin dir, default build-release] [rounds, default 21]
                              [parent directory of the runs] [--against OLD_BUILD]
"""
import argparse
import os
import subprocess
import sys
import tempfile

from plan_timing import PYTHON, have_pyephem, medians, ms, programs, run

HERE = os.path.dirname(os.path.abspath(__file__))
# A typed site (zone -7, longitude -100, latitude 40), 400 dates from 1990 January 1.
ANSWERS = "\n\nN\n-7\n-100\n40\nPrairie\n1,1,1990\n399\nN\n"
PYEPHEM = [PYTHON, os.path.join(HERE, "pyephem_table.py"), "-100", "40", "-7", "1990/1/1", "400"]


GNU_TIME = "/usr/bin/time"


def install(package):
    print("installing %s" % package, file=sys.stderr)
    command = ["apt-get", "install", "-y", package]
    if subprocess.run(command).returncode != 0:
        subprocess.run(["apt-get", "update"], check=True)
        subprocess.run(command, check=True)


def ensure_packages():
    if not have_pyephem():
        install("python3-ephem")
    if not os.access(GNU_TIME, os.X_OK):
        install("time")


def peak_megabytes(command, directory, answers=b""):
    """The maximum resident set size of one run, MB (GNU time reports KiB).
    Not wait4's figure from the timed runs: that one takes in the peak of
    this Python process, whose memory the child shares until its exec."""
    with tempfile.NamedTemporaryFile("r") as report:
        subprocess.run([GNU_TIME, "-f", "%M", "-o", report.name] + command, cwd=directory, input=answers,
                       stdout=subprocess.DEVNULL, check=True)
        return int(report.read().split()[-1]) / 1024.0


def main():
    parser = argparse.ArgumentParser(description="moonrise + sunrise against PyEphem: wall and CPU time, memory.")
    parser.add_argument("build", nargs="?", default="build-release")
    parser.add_argument("rounds", nargs="?", type=int, default=21)
    parser.add_argument("parent", nargs="?", default="/dev/shm" if os.path.isdir("/dev/shm") else None)
    parser.add_argument("--against", metavar="OLD_BUILD", help="a second build to run in the same turns")
    arguments = parser.parse_args()
    builds = [programs(arguments.build)] + ([programs(arguments.against)] if arguments.against else [])
    names = ["new", "old"] if len(builds) == 2 else [""]
    answers = ANSWERS.encode()
    ensure_packages()
    ours = {build: [] for build in builds}
    theirs = []
    with tempfile.TemporaryDirectory(dir=arguments.parent) as directory:
        folders = {}
        for number, build in enumerate(builds):
            folders[build] = os.path.join(directory, "build%d" % number)
            os.mkdir(folders[build])
        for turn in range(arguments.rounds):
            for build in builds if turn % 2 == 0 else builds[::-1]:  # neither build always first
                moon = run([os.path.join(build, "moonrise")], folders[build], answers)
                sun = run([os.path.join(build, "sunrise")], folders[build])
                ours[build].append((moon[0] + sun[0], moon[1] + sun[1]))
            theirs.append(run(PYEPHEM, directory))
        for build in builds:
            with open(os.path.join(folders[build], "MOON.DAT"), "rb") as moon_file:
                if moon_file.read().count(b"\r\n") != 400:
                    raise SystemExit("%s: MOON.DAT does not hold 400 dates" % build)
        peaks = [("moonrise", name, peak_megabytes([os.path.join(build, "moonrise")], folders[build], answers))
                 for name, build in zip(names, builds)]
        peaks += [("sunrise", name, peak_megabytes([os.path.join(build, "sunrise")], folders[build]))
                  for name, build in zip(names, builds)]
        peaks.append(("PyEphem", "", peak_megabytes(PYEPHEM, directory)))

    print("runs in %s; medians of %d rounds" % (arguments.parent or tempfile.gettempdir(), arguments.rounds))
    if len(builds) == 2:
        print("new: %s\nold: %s" % (arguments.build, arguments.against))
    print("%-32s" % "" + "".join("  %11s %11s" % ((name + " wall").strip(), (name + " CPU").strip())
                                 for name in names))
    print("%-32s" % "moonrise + sunrise, 400 dates"
          + "".join("  %s %s" % tuple(map(ms, medians(ours[build]))) for build in builds))
    their_wall, their_cpu = medians(theirs)
    print("%-32s  %s %s" % ("PyEphem, the same table", ms(their_wall), ms(their_cpu)))
    for name, build in zip(names, builds):
        wall, cpu = medians(ours[build])
        print("PyEphem over the programs%s: CPU %.1f, wall %.1f" % (name and " (" + name + ")", their_cpu / cpu,
                                                                      their_wall / wall))
    if len(builds) == 2:
        (new_wall, new_cpu), (old_wall, old_cpu) = medians(ours[builds[0]]), medians(ours[builds[1]])
        print("new over old: CPU %.2f, wall %.2f" % (new_cpu / old_cpu, new_wall / old_wall))
    for program, name, megabytes in peaks:
        print("peak memory %-8s %6.2f MB%s" % (program, megabytes, name and " (" + name + ")"))


if __name__ == "__main__":
    main()
