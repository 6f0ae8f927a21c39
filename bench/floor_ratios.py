#!/usr/bin/python3
"""Runs moon_bench and sun_bench several times and prints each routine's
best time beside the best time of its bare-sin floor, and their ratio. On a
shared machine other work only ever slows a run down, so the best of a few
runs is the steadiest reading of both.

Usage: bench/floor_ratios.py [build directory, default build-release] [runs, default 5]
"""
import json
import os
import subprocess
import sys

# Routine benchmark and the floor benchmark beside it.
PAIRS = {
    "moon_bench": [
        ("BM_LunarPosition", "bench::BareSine/131"),
        ("BM_MoonEventSearchOneDate", "bench::BareSine/749"),
        ("BM_MoonRun400Dates", "bench::BareSine/299600"),
    ],
    "sun_bench": [
        ("BM_SolarLongitude", "bench::BareSine/12"),
        ("BM_SunEventSearchOneDate", "bench::BareSine/99"),
        ("BM_SunRun400Dates", "bench::BareSine/39600"),
    ],
}
UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def times(program):
    run = subprocess.run([program, "--benchmark_format=json"], check=True, stdout=subprocess.PIPE)
    return {entry["name"]: entry["real_time"] * UNITS[entry["time_unit"]]
            for entry in json.loads(run.stdout)["benchmarks"]}




def shown(seconds):
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6)):
        if seconds >= scale:
            return "%.3g %s" % (seconds / scale, unit)
    return "%.3g ns" % (seconds / 1e-9)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build-release"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    print("%-32s %10s %10s %6s" % ("benchmark", "time", "floor", "ratio"))
    for program, pairs in PAIRS.items():
        measured = [times(os.path.join(build, "bin", program)) for _ in range(runs)]
        for routine, floor in pairs:
            best = min(m[routine] for m in measured)
            bestFloor = min(m[floor] for m in measured)
            print("%-32s %10s %10s %6.2f" % (routine, shown(best), shown(bestFloor), best / bestFloor))


if __name__ == "__main__":
    main()
