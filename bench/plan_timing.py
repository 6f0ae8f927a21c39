#!/usr/bin/python3
"""Whole-plan timing: the plan as whole processes, taken in turns with a
PyEphem script that computes the same moon, sun and twilight events
(bench/pyephem_plan.py). Paris, zone 1, from 1990 January 1, the longest run
the dialog takes (399 nights).

    plan_timing.py BIN_DIR [runs, default 7] [--against OLD_BIN_DIR]

  (a) moonrise (its dialog typed in), sunrise and nightplan, one after the other
  (b) vesperin plan, the same site and nights in one process
  (c) the PyEphem script

For each, the median wall time and the median CPU time (user + system of the
child process and anything it waited for, from os.wait4), then PyEphem's CPU
time over each build's. CPU time is the figure to compare: the programs run
on one thread now, so a build can take less CPU and still more wall time
than one that spread its work over helper threads. With --against, a second
build (its bin dir) runs in the same turns and both are shown side by side.

The runs take place in a new folder under TMPDIR (TMPDIR=/dev/shm keeps the
programs' flushes to disk out of the wall time). Without Debian's
python3-ephem the PyEphem line is left out with a note.
"""

import argparse
import os
import statistics
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = "/usr/bin/python3"  # Debian's, with Debian's python3-ephem
LONGITUDE, LATITUDE, ZONE, NIGHTS = "2.35", "48.86", "1", 399
DIALOG = "\n\nN\n%s\n%s\n%s\nParis\n1,1,1990\n%d\nN\n" % (ZONE, LONGITUDE, LATITUDE, NIGHTS)
PYEPHEM = [PYTHON, os.path.join(HERE, "pyephem_plan.py"), LONGITUDE, LATITUDE, "1990/1/1 11:00", str(NIGHTS)]


def run(command, folder, answers=b""):
    """Runs one program to its end, the answers on its standard input and its
    output read through a pipe. Gives (wall seconds, CPU seconds), the CPU
    time the child's own, from wait4. (wait4's peak resident size is no use
    here: it takes in the peak of this Python process, whose memory the
    child shares until its exec.)"""
    started = time.perf_counter()
    child = subprocess.Popen(command, cwd=folder, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    try:
        child.stdin.write(answers)  # a few bytes: the pipe holds them whether read or not
        child.stdin.close()
    except BrokenPipeError:
        pass
    child.stdout.read()
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - started
    child.stdout.close()
    child.returncode = os.waitstatus_to_exitcode(status)  # reaped here, not by Popen
    if child.returncode != 0:
        raise SystemExit("%s ended with status %d" % (" ".join(command), child.returncode))
    return wall, usage.ru_utime + usage.ru_stime


def added(*runs):
    """Wall and CPU seconds of programs run one after the other."""
    return sum(r[0] for r in runs), sum(r[1] for r in runs)


def programs(path):
    """The folder of the programs: PATH itself, or PATH/bin of a build folder."""
    path = os.path.abspath(path)
    return path if os.path.exists(os.path.join(path, "moonrise")) else os.path.join(path, "bin")


def have_pyephem():
    return subprocess.run([PYTHON, "-c", "import ephem"], stderr=subprocess.DEVNULL).returncode == 0


def medians(samples):
    """Median wall and median CPU seconds of (wall, CPU) samples."""
    return statistics.median(s[0] for s in samples), statistics.median(s[1] for s in samples)


def ms(seconds):
    return "%8.1f ms" % (seconds * 1e3)


def steps(bin_dir, folder):
    return added(run([os.path.join(bin_dir, "moonrise")], folder, DIALOG.encode()),
                 run([os.path.join(bin_dir, "sunrise")], folder),
                 run([os.path.join(bin_dir, "nightplan")], folder))


def one_process(bin_dir, folder):
    plan = os.path.join(folder, "plan")
    os.makedirs(plan, exist_ok=True)
    return run([os.path.join(bin_dir, "vesperin"), "plan", "--lon", LONGITUDE, "--lat", LATITUDE, "--zone", ZONE,
                "--name", "Paris", "--start", "1990-01-01", "--nights", str(NIGHTS), "--dir", plan], folder)


def main():
    parser = argparse.ArgumentParser(description="Whole-plan wall and CPU time against PyEphem.")
    parser.add_argument("bin_dir")
    parser.add_argument("runs", nargs="?", type=int, default=7)
    parser.add_argument("--against", metavar="OLD_BIN_DIR", help="a second build to run in the same turns")
    arguments = parser.parse_args()
    builds = [programs(arguments.bin_dir)] + ([programs(arguments.against)] if arguments.against else [])
    pyephem = have_pyephem()
    a = {build: [] for build in builds}
    b = {build: [] for build in builds}
    c = []
    with tempfile.TemporaryDirectory() as parent:
        folders = {}
        for number, build in enumerate(builds):
            folders[build] = os.path.join(parent, "build%d" % number)
            os.mkdir(folders[build])
        for turn in range(arguments.runs):
            for build in builds if turn % 2 == 0 else builds[::-1]:  # neither build always first
                a[build].append(steps(build, folders[build]))
                b[build].append(one_process(build, folders[build]))
            if pyephem:
                c.append(run(PYEPHEM, parent))

    names = ["new", "old"] if len(builds) == 2 else [""]
    print("%d nights, Paris; medians of %d turns in %s" % (NIGHTS, arguments.runs, os.path.dirname(parent)))
    if len(builds) == 2:
        print("new: %s\nold: %s" % (arguments.bin_dir, arguments.against))
    print("%-36s" % "" + "".join("  %11s %11s" % ((name + " wall").strip(), (name + " CPU").strip())
                                 for name in names))
    rows = [("(a) moonrise + sunrise + nightplan", a), ("(b) vesperin plan", b)]
    for label, samples in rows:
        print("%-36s" % label + "".join("  %s %s" % tuple(map(ms, medians(samples[build]))) for build in builds))
    if pyephem:
        c_wall, c_cpu = medians(c)
        print("%-36s  %s %s" % ("(c) PyEphem, the same events", ms(c_wall), ms(c_cpu)))
    else:
        print("(c) PyEphem left out: %s cannot import ephem (apt-get install python3-ephem)" % PYTHON)

    print()
    for name, build in zip(names, builds):
        a_cpu, b_cpu = medians(a[build])[1], medians(b[build])[1]
        line = "CPU time%s: (a) over (b) %.2f" % (name and ", " + name, a_cpu / b_cpu)
        if pyephem:
            line += "; PyEphem over (a) %.0f, over (b) %.0f" % (c_cpu / a_cpu, c_cpu / b_cpu)
        print(line)
    if len(builds) == 2:
        new, old = builds
        for label, samples in rows:
            (new_wall, new_cpu), (old_wall, old_cpu) = medians(samples[new]), medians(samples[old])
            print("%s, new over old: CPU %.2f, wall %.2f" % (label, new_cpu / old_cpu, new_wall / old_wall))


if __name__ == "__main__":
    main()
