#!/usr/bin/python3
"""Whole-process benchmark: a 400-date run of the real programs (moonrise
with its questions answered through a pipe, then sunrise) against a PyEphem
script computing the same moon and sun table, run alternately. Prints the
median wall time of each, the ratio, and the peak memory of every program
(its maximum resident set size, from GNU time in one more run of each).

The runs take place in a new directory in RAM (/dev/shm) where there is one:
the programs flush every file to its disk before they rename it into place,
and on a disk that flush, not the program, would be what is timed. Give a
directory as the third argument to run elsewhere.

Installs Debian's python3-ephem (and time) with apt-get when missing.

Usage: bench/whole_process.py [build directory, default build-release] [rounds, default 21]
                              [parent directory of the runs]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = "/usr/bin/python3"  # Debian's, with Debian's modules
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
    if subprocess.run([PYTHON, "-c", "import ephem"], stderr=subprocess.DEVNULL).returncode != 0:
        install("python3-ephem")
    if not os.access(GNU_TIME, os.X_OK):
        install("time")


def run(command, directory, answers=b""):
    """Runs one program to its end, its output read through a pipe; gives seconds."""
    started = time.perf_counter()
    finished = subprocess.run(command, cwd=directory, input=answers, stdout=subprocess.PIPE)
    seconds = time.perf_counter() - started
    if finished.returncode != 0:
        raise SystemExit("%s ended with status %d" % (command[0], finished.returncode))
    return seconds


def peak_megabytes(command, directory, answers=b""):
    """The maximum resident set size of one run, MB (GNU time reports KiB)."""
    with tempfile.NamedTemporaryFile("r") as report:
        subprocess.run([GNU_TIME, "-f", "%M", "-o", report.name] + command, cwd=directory, input=answers,
                       stdout=subprocess.DEVNULL, check=True)
        return int(report.read().split()[-1]) / 1024.0


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build-release"
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 21
    parent = sys.argv[3] if len(sys.argv) > 3 else ("/dev/shm" if os.path.isdir("/dev/shm") else None)
    moonrise = [os.path.abspath(os.path.join(build, "bin", "moonrise"))]
    sunrise = [os.path.abspath(os.path.join(build, "bin", "sunrise"))]
    answers = ANSWERS.encode()
    ensure_packages()
    ours, theirs = [], []
    with tempfile.TemporaryDirectory(dir=parent) as directory:
        for _ in range(rounds):
            ours.append(run(moonrise, directory, answers) + run(sunrise, directory))
            theirs.append(run(PYEPHEM, directory))
        with open(os.path.join(directory, "MOON.DAT"), "rb") as moon_file:
            if moon_file.read().count(b"\r\n") != 400:
                raise SystemExit("MOON.DAT does not hold 400 dates")
        peaks = [("moonrise", peak_megabytes(moonrise, directory, answers)),
                 ("sunrise", peak_megabytes(sunrise, directory)),
                 ("PyEphem", peak_megabytes(PYEPHEM, directory))]
    ours_median = statistics.median(ours)
    theirs_median = statistics.median(theirs)
    print("runs in %s" % (parent or tempfile.gettempdir()))
    print("moonrise + sunrise, 400 dates: %7.2f ms (median of %d, best %.2f ms)"
          % (ours_median * 1e3, rounds, min(ours) * 1e3))
    print("PyEphem, the same table:       %7.2f ms (best %.2f ms)" % (theirs_median * 1e3, min(theirs) * 1e3))
    print("ratio: %.1f times faster" % (theirs_median / ours_median))
    for program, megabytes in peaks:
        print("peak memory %-8s %6.2f MB" % (program, megabytes))


if __name__ == "__main__":
    main()
