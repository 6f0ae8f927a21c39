#!/usr/bin/python3
"""Compares two builds of moonrise and sunrise byte for byte: the same random
runs (sites, zones, polar latitudes, years mostly from 3000 BC to AD 3000 and
a few far beyond, 5 to 399 dates) through both, their INITAL.DAT, MOON.DAT,
SUN.DAT and transcripts compared. For changes meant to leave every digit as
it was.

Usage: bench/compare_builds.py OLD_BIN_DIR NEW_BIN_DIR [runs, default 500] [seed]
"""
import os
import random
import subprocess
import sys
import tempfile

FILES = ("INITAL.DAT", "MOON.DAT", "SUN.DAT")


def random_answers(rng):
    zone = rng.choice([round(rng.uniform(-12, 14), rng.choice([0, 1, 2])), rng.randint(-12, 12)])
    longitude = round(rng.uniform(-180, 180), rng.choice([0, 2, 4]))
    latitude = rng.choice([round(rng.uniform(-90, 90), 3), round(rng.uniform(60, 89.9), 2) * rng.choice([-1, 1]),
                           rng.choice([-90, 90, 0, 66.56, -66.56])])
    kind = rng.random()
    if kind < 0.8:
        year = rng.randint(-3000, 3000)
    elif kind < 0.95:
        year = rng.randint(1900, 2100)
    else:
        year = rng.choice([-1, 1, 1582, 10 ** rng.randint(4, 6), -(10 ** rng.randint(4, 6))])
    if year == 0:
        year = 1
    month = rng.randint(1, 12)
    day = rng.randint(1, 28)
    count = rng.randint(5, 399)
    return "\n\nN\n%s\n%s\n%s\nSite\n%d,%d,%d\n%d\nN\n" % (zone, longitude, latitude, month, day, year, count)


def run_both(bin_dir, folder, answers):
    out = {}
    moon = subprocess.run([os.path.join(bin_dir, "moonrise")], cwd=folder, input=answers.encode(),
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    sun = subprocess.run([os.path.join(bin_dir, "sunrise")], cwd=folder, stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT)
    out["moonrise transcript"] = (moon.returncode, moon.stdout)
    out["sunrise transcript"] = (sun.returncode, sun.stdout)
    for name in FILES:
        path = os.path.join(folder, name)
        out[name] = open(path, "rb").read() if os.path.exists(path) else None
    return out


def main():
    old_dir, new_dir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 500
    rng = random.Random(int(sys.argv[4]) if len(sys.argv) > 4 else 1)
    parent = "/dev/shm" if os.path.isdir("/dev/shm") else None
    differing = 0
    with tempfile.TemporaryDirectory(dir=parent) as a, tempfile.TemporaryDirectory(dir=parent) as b:
        for i in range(runs):
            answers = random_answers(rng)
            old, new = run_both(old_dir, a, answers), run_both(new_dir, b, answers)
            for key in old:
                if old[key] != new[key]:
                    differing += 1
                    print("run %d differs in %s: %r" % (i, key, answers))
                    break
    print("%d runs, %d differ" % (runs, differing))
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
