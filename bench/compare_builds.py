#!/usr/bin/python3
"""Compares two builds byte for byte on the same random runs. For changes
meant to leave every digit as it was.

Kinds of run (--kinds, default all):
  files      moonrise and sunrise: sites, zones, polar latitudes, years mostly
             from 3000 BC to AD 3000 and a few far beyond, 5 to 399 dates;
             INITAL.DAT, MOON.DAT, SUN.DAT and the transcripts compared.
  plan       vesperin plan --csv --ics: sites up to the poles, fixed zones
             (fractional ones too) or tz zones, the three twilights, starts
             mostly 1900-2100, 5 to 399 nights, now and then a value it must
             refuse.
  nightplan  nightplan, plain, --as-filed, --tz, --twilight, --csv, --ics,
             on files that the OLD build's moonrise and sunrise wrote (the same
             input for both, so a difference is nightplan's own).
For plan and nightplan the written files, standard output, standard error
and exit status are compared; PLAN.ICS without its DTSTAMP lines (the time
of the run), and paths of the run's folder and bin dir written as <DIR> and
<BIN> in the messages.

Usage: bench/compare_builds.py OLD_BIN_DIR NEW_BIN_DIR [runs per kind, default 500] [seed]
           [--kinds files,plan,nightplan] [--ignore-svg] [--show N]
"""
import argparse
import os
import random
import shlex
import shutil
import subprocess
import sys
import tempfile

RUN_FILES = ("INITAL.DAT", "MOON.DAT", "SUN.DAT")
PLAN_FILES = ("PLAN.TXT", "PLAN.CSV", "PLAN.ICS", "PLAN.SVG")
KINDS = ("files", "plan", "nightplan")
TZ_ZONES = ("Europe/Berlin", "America/Denver", "Australia/Adelaide", "Australia/Lord_Howe", "Pacific/Auckland",
            "Asia/Kolkata", "Asia/Kathmandu", "America/St_Johns", "Pacific/Chatham", "America/Santiago",
            "Antarctica/Troll", "Pacific/Kiritimati", "Pacific/Pago_Pago", "Europe/London", "UTC")
FRACTIONAL_ZONES = (5.5, 5.75, 9.5, -3.5, -9.5, 12.75, 8.75, 10.5, -2.5, 3.5, 6.5, 13.75)
TWILIGHTS = ("astronomical", "nautical", "civil")
TIMEOUT = 300  # seconds; a run that hangs is reported as such, not waited for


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


def random_site(rng):
    longitude = round(rng.uniform(-180, 180), rng.choice([0, 2, 4]))
    latitude = rng.choice([round(rng.uniform(-90, 90), 3), round(rng.choice([-1, 1]) * rng.uniform(60, 89.9), 2),
                           rng.choice([-90, 90, 0, 66.56, -66.56, 78.2, -77.85])])
    return longitude, latitude


def random_zone(rng):
    return rng.choice([rng.randint(-12, 14), rng.choice(FRACTIONAL_ZONES) * rng.choice([1, -1]),
                       round(rng.uniform(-12, 14), 2)])


def random_date(rng):
    """Year, month, day: mostly 1900-2100, some from AD 1 to 9999."""
    year = rng.randint(1900, 2100) if rng.random() < 0.85 else rng.randint(1, 9999)
    month = rng.randint(1, 12)
    days = [31, 29 if year % 4 == 0 and (year % 100 != 0 or year % 400 == 0) else 28, 31, 30, 31, 30, 31, 31, 30,
            31, 30, 31][month - 1]
    return year, month, rng.randint(1, days)


# Values vesperin plan must refuse, put in now and then in place of one option.
REFUSED = (("--zone", "14.5"), ("--lat", "90.5"), ("--lon", "-180.5"), ("--start", "2023-02-30"),
           ("--nights", "400"), ("--nights", "4"), ("--tz", "Mars/Olympus_Mons"), ("--twilight", "dusk"))


def random_plan_arguments(rng):
    longitude, latitude = random_site(rng)
    year, month, day = random_date(rng)
    arguments = ["plan", "--lon", str(longitude), "--lat", str(latitude)]
    if rng.random() < 0.5:
        arguments += ["--zone", str(random_zone(rng))]
    else:
        arguments += ["--tz", rng.choice(TZ_ZONES)]
    arguments += ["--name", rng.choice(["Site", "Hill, north slope", "Camp 7", "A \"quoted\" site"]),
                  "--start", "%04d-%02d-%02d" % (year, month, day), "--nights", str(rng.randint(5, 399))]
    if rng.random() < 0.7:
        arguments += ["--twilight", rng.choice(TWILIGHTS)]
    arguments += ["--csv", "--ics"]
    if rng.random() < 0.03:
        option, value = rng.choice(REFUSED)
        if option in arguments:
            arguments[arguments.index(option) + 1] = value
        else:
            arguments += [option, value]
    return arguments


def random_nightplan_case(rng):
    """The moonrise answers and nightplan's arguments."""
    zone = random_zone(rng)
    longitude, latitude = random_site(rng)
    year, month, day = random_date(rng)
    answers = "\n\nN\n%s\n%s\n%s\nSite\n%d,%d,%d\n%d\nN\n" % (zone, longitude, latitude, month, day, year,
                                                             rng.randint(5, 399))
    mode = rng.choice(["plain", "as-filed", "tz", "twilight", "tz+twilight"])
    arguments = []
    if mode == "as-filed":
        arguments.append("--as-filed")
    if "tz" in mode:
        arguments += ["--tz", rng.choice(TZ_ZONES)]
    if "twilight" in mode:
        arguments += ["--twilight", rng.choice(TWILIGHTS)]
    if rng.random() < 0.6:
        arguments.append("--csv")
    if rng.random() < 0.4:
        arguments.append("--ics")
    return answers, arguments


def run(command, folder, stdin=b""):
    try:
        done = subprocess.run(command, cwd=folder, input=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=TIMEOUT)
        return done.returncode, done.stdout, done.stderr
    except subprocess.TimeoutExpired:
        return "timed out", b"", b""


def without_dtstamp(calendar):
    """PLAN.ICS without DTSTAMP, which holds the time of the run, and its folded continuations."""
    kept = []
    skipping = False
    for line in calendar.split(b"\r\n"):
        if line.startswith(b" ") and skipping:
            continue
        skipping = line.startswith(b"DTSTAMP")
        if not skipping:
            kept.append(line)
    return b"\r\n".join(kept)


def read_files(folder, names, out):
    for name in names:
        path = os.path.join(folder, name)
        data = open(path, "rb").read() if os.path.exists(path) else None
        if name == "PLAN.ICS" and data is not None:
            data = without_dtstamp(data)
        out[name] = data


def record(out, result, folder, bin_dir):
    status, stdout, stderr = result
    # The two builds run in different folders from different bin dirs.
    for path, mark in ((folder, b"<DIR>"), (bin_dir, b"<BIN>")):
        stdout = stdout.replace(path.encode(), mark)
        stderr = stderr.replace(path.encode(), mark)
    out["stdout"], out["stderr"], out["exit status"] = stdout, stderr, status


def empty(folder):
    for name in os.listdir(folder):
        os.remove(os.path.join(folder, name))


def files_run(bin_dir, folder, answers):
    out = {}
    moon = subprocess.run([os.path.join(bin_dir, "moonrise")], cwd=folder, input=answers.encode(),
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=TIMEOUT)
    sun = subprocess.run([os.path.join(bin_dir, "sunrise")], cwd=folder, stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, timeout=TIMEOUT)
    out["moonrise transcript"] = (moon.returncode, moon.stdout)
    out["sunrise transcript"] = (sun.returncode, sun.stdout)
    read_files(folder, RUN_FILES, out)
    return out


def plan_run(bin_dir, folder, arguments):
    out = {}
    record(out, run([os.path.join(bin_dir, "vesperin")] + arguments, folder), folder, bin_dir)
    read_files(folder, RUN_FILES + PLAN_FILES, out)
    return out


def nightplan_run(bin_dir, folder, inputs, arguments):
    for name in os.listdir(inputs):
        shutil.copy(os.path.join(inputs, name), folder)
    out = {}
    record(out, run([os.path.join(bin_dir, "nightplan")] + arguments, folder), folder, bin_dir)
    read_files(folder, PLAN_FILES, out)
    return out


def first_difference(old, new):
    """Where two outputs part: the first differing line of each, numbered from 1."""
    if not isinstance(old, bytes) or not isinstance(new, bytes):
        return "  old: %r\n  new: %r" % (old if not isinstance(old, bytes) else "%d bytes" % len(old),
                                         new if not isinstance(new, bytes) else "%d bytes" % len(new))
    old_lines, new_lines = old.split(b"\n"), new.split(b"\n")
    for number, (a, b) in enumerate(zip(old_lines, new_lines), 1):
        if a != b:
            return "  line %d\n  old: %r\n  new: %r" % (number, a, b)
    return "  the same for %d lines, then one has %d lines, the other %d" % (
        min(len(old_lines), len(new_lines)), len(old_lines), len(new_lines))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("old_dir")
    parser.add_argument("new_dir")
    parser.add_argument("runs", nargs="?", type=int, default=500, help="runs of each kind (default 500)")
    parser.add_argument("seed", nargs="?", type=int, default=1)
    parser.add_argument("--kinds", default=",".join(KINDS), help="comma-separated, of %s" % ", ".join(KINDS))
    parser.add_argument("--ignore-svg", action="store_true", help="leave PLAN.SVG out of the comparison")
    parser.add_argument("--show", type=int, default=5, help="differences shown line by line (default 5)")
    options = parser.parse_args()
    kinds = [k for k in options.kinds.split(",") if k]
    unknown = [k for k in kinds if k not in KINDS]
    if unknown:
        parser.error("unknown kind %s; the kinds are %s" % (", ".join(unknown), ", ".join(KINDS)))
    old_dir, new_dir = os.path.abspath(options.old_dir), os.path.abspath(options.new_dir)
    parent = "/dev/shm" if os.path.isdir("/dev/shm") else None

    differing_runs = 0
    shown = 0
    with tempfile.TemporaryDirectory(dir=parent) as a, tempfile.TemporaryDirectory(dir=parent) as b, \
            tempfile.TemporaryDirectory(dir=parent) as inputs:
        for kind in kinds:
            # files keeps the sequence it always had; each other kind its own, so
            # choosing kinds leaves the cases of the others as they are.
            rng = random.Random(options.seed if kind == "files" else "%s-%d" % (kind, options.seed))
            per_output = {}
            differing_here = 0
            for i in range(options.runs):
                empty(a)
                empty(b)
                if kind == "files":
                    case = random_answers(rng)
                    old, new = files_run(old_dir, a, case), files_run(new_dir, b, case)
                elif kind == "plan":
                    arguments = random_plan_arguments(rng)
                    old, new = plan_run(old_dir, a, arguments), plan_run(new_dir, b, arguments)
                    case = "vesperin " + shlex.join(arguments)
                else:
                    answers, arguments = random_nightplan_case(rng)
                    empty(inputs)
                    files_run(old_dir, inputs, answers)
                    old, new = nightplan_run(old_dir, a, inputs, arguments), nightplan_run(new_dir, b, inputs, arguments)
                    case = "moonrise answers %r, sunrise, nightplan %s" % (answers, shlex.join(arguments))
                different = [key for key in old
                             if old[key] != new[key] and not (options.ignore_svg and key == "PLAN.SVG")]
                if not different:
                    continue
                differing_here += 1
                print("%s run %d differs in %s: %s" % (kind, i, ", ".join(different),
                                                       case if kind != "files" else repr(case)))
                for key in different:
                    per_output[key] = per_output.get(key, 0) + 1
                    if shown < options.show:
                        shown += 1
                        print(" %s:\n%s" % (key, first_difference(old[key], new[key])))
            print("%s: %d runs, %d differ%s" % (kind, options.runs, differing_here, "".join(
                "\n  %s differs in %d" % item for item in sorted(per_output.items()))))
            differing_runs += differing_here
    print("%d runs, %d differ" % (options.runs * len(kinds), differing_runs))
    return 1 if differing_runs else 0


if __name__ == "__main__":
    sys.exit(main())
