#!/usr/bin/python3
"""Target timing: all 110 Messier objects over a run of nights in one
`vesperin plan`, beside the same table made with astroplan
(astroplan_targets.py) and with a PyEphem loop (pyephem_targets.py), and
beside the same plan without targets and with the seven planets
(Mercury to Neptune, each a body whose place the ephemeris gives through the
night: a planet should cost about what a catalogue target costs, plus its
places), and the Messier objects and the planets with a horizon profile of
72 points.
Berlin (13.4 E, 52.5 N, tz
Europe/Berlin), from 2024-01-01, astronomical twilight, targets at 30
degrees or higher (Vesperin's default --min-altitude); per night and target
the dark minutes above the limit and of those the moon-free ones.

    target_timing.py [BIN_DIR, default build] [--runs R] [--nights N] [--quick]
                     [--astroplan-nights M] [--pyephem-nights M] [--step MINUTES]
                     [--vesperin-only]

Each program runs as a whole process; its CPU time is user + system from
os.wait4 (plan_timing.run), the medians of R turns (astroplan once: it takes
about a minute). A partner given fewer nights than the run computes them
spread over it (every N/M-th date) and its CPU time is scaled to N nights:
its start-up (a run of no nights) plus the rest times N/M; the output says
so. --quick: one turn, astroplan on 5 nights and PyEphem on 40, scaled.

Then a loose check that the three agree: per target the moon-free hours
over the nights a partner computed, Vesperin's (PLAN-TARGETS.CSV) beside
the partner's, and the largest differences. A sanity check, not a test.
"""

import argparse
import math
import os
import subprocess
import tempfile

from plan_timing import PYTHON, have_pyephem, medians, ms, programs, run
import target_nights as tn

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)


def write_horizon(path):
    """A backyard of 72 points, one every 5 degrees: trees and houses from
    5 to 48 degrees, above 30 over a third of the turn, and a roof hiding
    the sky above 70 degrees over the south."""
    with open(path, "w") as f:
        for step in range(72):
            azimuth = 5 * step
            a = math.radians(azimuth)
            altitude = 24 + 14 * math.sin(2 * a + 1) + 8 * math.cos(5 * a)
            upper = " 70" if 160 <= azimuth <= 240 else ""
            f.write("%d %.1f%s\n" % (azimuth, max(5, altitude), upper))


MESSIER = ["M%d" % number for number in range(1, 111)]
PLANETS = ["Mercury", "Venus", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune"]
# As many catalogue targets as planets, each charted as the planets are (the
# chart holds the first twelve targets only, so the 110 spread its cost thin).
SEVEN = ["M1", "M13", "M27", "M31", "M42", "M45", "M57"]


def vesperin_plan(bin_dir, folder, nights, targets, horizon=None):
    os.makedirs(folder, exist_ok=True)
    command = [os.path.join(bin_dir, "vesperin"), "plan", "--lon", str(tn.LONGITUDE), "--lat", str(tn.LATITUDE),
               "--tz", tn.TZ, "--name", tn.NAME, "--start", tn.FIRST.isoformat(), "--nights", str(nights),
               "--twilight", "astronomical", "--csv", "--dir", folder]
    for name in targets:
        command += ["--target", name]
    if horizon:
        command += ["--horizon", horizon]
    return run(command, folder)


class Partner:
    """A Python script computing the table for some of the run's nights."""

    def __init__(self, label, script, nights, run_nights, extra=()):
        self.label, self.script, self.extra = label, os.path.join(HERE, script), list(extra)
        self.nights = max(1, min(nights, run_nights))
        self.stride = max(1, run_nights // self.nights)
        self.run_nights = run_nights
        self.samples, self.start_up = [], []

    @property
    def scaled(self):
        return self.nights < self.run_nights

    def turn(self, folder):
        os.makedirs(folder, exist_ok=True)
        self.table = os.path.join(folder, "table.csv")
        self.samples.append(run([PYTHON, self.script, self.table, str(self.nights), str(self.stride)] + self.extra,
                                folder))
        if self.scaled:
            self.start_up.append(run([PYTHON, self.script, os.path.join(folder, "none.csv"), "0"], folder))

    def figures(self):
        """(wall, CPU) medians, scaled to the run's nights where computed for fewer."""
        wall, cpu = medians(self.samples)
        if not self.scaled:
            return wall, cpu
        wall0, cpu0 = medians(self.start_up)
        factor = self.run_nights / self.nights
        return wall0 + (wall - wall0) * factor, cpu0 + (cpu - cpu0) * factor

    def note(self):
        if not self.scaled:
            return "all %d nights" % self.run_nights
        wall, cpu = medians(self.samples)
        return "%d nights, %d days apart: CPU %.2f s measured, scaled to %d nights (start-up %.2f s + rest x %.1f)" % (
            self.nights, self.stride, cpu, self.run_nights, medians(self.start_up)[1], self.run_nights / self.nights)


def agreement(vesperin, partner, label):
    """Per target, the moon-free hours over the partner's nights, Vesperin's
    beside the partner's; prints the largest differences."""
    ours, theirs = tn.read_table(vesperin), tn.read_table(partner)
    totals = {}
    worst_night = (0, None)
    for key, (_, free) in theirs.items():
        if key not in ours:
            raise SystemExit("%s: %s %s not in %s" % (partner, key[0], key[1], vesperin))
        mine = ours[key][1]
        a, b = totals.get(key[1], (0, 0))
        totals[key[1]] = (a + mine, b + free)
        if abs(mine - free) > worst_night[0]:
            worst_night = (abs(mine - free), key)
    compared = [(name, a / 60, b / 60) for name, (a, b) in totals.items()]
    seen = [c for c in compared if max(c[1], c[2]) >= 10]  # relative figures of a few hours say little
    all_v, all_p = sum(c[1] for c in compared), sum(c[2] for c in compared)
    print("%s: %d targets x %d nights; moon-free hours above 30 degrees, all targets: Vesperin %.1f, %s %.1f (%+.2f%%)"
          % (label, len(totals), len(theirs) // max(1, len(totals)), all_v, label, all_p,
             100 * (all_p - all_v) / all_v if all_v else 0))
    if seen:
        name, v, p = max(seen, key=lambda c: abs(c[2] - c[1]) / max(c[1], c[2]))
        print("  largest relative difference of a target's total (of %d with 10 hours or more): %s, Vesperin %.2f h, "
              "%s %.2f h (%+.2f%%)" % (len(seen), name, v, label, p, 100 * (p - v) / v if v else float("inf")))
    name, v, p = max(compared, key=lambda c: abs(c[2] - c[1]))
    print("  largest difference of a target's total in hours: %s, Vesperin %.2f h, %s %.2f h (%+.2f h)"
          % (name, v, label, p, p - v))
    if worst_night[1]:
        date, name = worst_night[1]
        print("  largest difference of one night: %s on %s, Vesperin %.0f min, %s %.1f min"
              % (name, date, ours[worst_night[1]][1], label, theirs[worst_night[1]][1]))


def have_astroplan():
    return subprocess.run([PYTHON, "-c", "import astroplan"], stderr=subprocess.DEVNULL, cwd=HERE).returncode == 0


def main():
    parser = argparse.ArgumentParser(description="110 targets in one vesperin plan against astroplan and PyEphem.")
    parser.add_argument("bin_dir", nargs="?", default=os.path.join(TOP, "build"))
    parser.add_argument("--runs", type=int, default=5, help="turns of Vesperin and PyEphem; default 5")
    parser.add_argument("--astroplan-runs", type=int, default=1, help="of them, turns with astroplan; default 1")
    parser.add_argument("--nights", type=int, default=tn.NIGHTS, help="nights of the run, 5 to 399; default 399")
    parser.add_argument("--astroplan-nights", type=int, help="nights astroplan computes; default all")
    parser.add_argument("--pyephem-nights", type=int, help="nights PyEphem computes; default all")
    parser.add_argument("--step", type=float, default=10.0, help="astroplan's grid step, minutes; default 10")
    parser.add_argument("--quick", action="store_true", help="a smoke run: one turn, astroplan 5 nights, PyEphem 40")
    parser.add_argument("--vesperin-only", action="store_true", help="no partners: Vesperin with and without a horizon")
    arguments = parser.parse_args()
    if arguments.quick:
        arguments.runs = arguments.astroplan_runs = 1
        arguments.astroplan_nights = arguments.astroplan_nights or 5
        arguments.pyephem_nights = arguments.pyephem_nights or 40
    nights = arguments.nights
    bin_dir = programs(arguments.bin_dir)

    partners = []
    if arguments.vesperin_only:
        astroplan = pyephem = None
    elif have_astroplan():
        astroplan = Partner("astroplan", "astroplan_targets.py", arguments.astroplan_nights or nights, nights,
                            ["%g" % arguments.step])
        partners.append(astroplan)
    else:
        astroplan = None
        print("astroplan left out: %s cannot import astroplan (apt-get install python3-astroplan)" % PYTHON)
    if arguments.vesperin_only:
        pass
    elif have_pyephem():
        pyephem = Partner("PyEphem", "pyephem_targets.py", arguments.pyephem_nights or nights, nights)
        partners.append(pyephem)
    else:
        pyephem = None
        print("PyEphem left out: %s cannot import ephem (apt-get install python3-ephem)" % PYTHON)

    plain, targets, planets, seven, horizon, planetsHorizon = [], [], [], [], [], []
    with tempfile.TemporaryDirectory() as parent:
        profile = os.path.join(parent, "backyard.hrz")
        write_horizon(profile)
        for turn in range(arguments.runs):
            plain.append(vesperin_plan(bin_dir, os.path.join(parent, "plain"), nights, []))
            targets.append(vesperin_plan(bin_dir, os.path.join(parent, "targets"), nights, MESSIER))
            planets.append(vesperin_plan(bin_dir, os.path.join(parent, "planets"), nights, PLANETS))
            horizon.append(vesperin_plan(bin_dir, os.path.join(parent, "horizon"), nights, MESSIER, profile))
            planetsHorizon.append(vesperin_plan(bin_dir, os.path.join(parent, "planets-horizon"), nights, PLANETS,
                                                profile))
            seven.append(vesperin_plan(bin_dir, os.path.join(parent, "seven"), nights, SEVEN))
            for partner in partners:
                if partner is not astroplan or turn < arguments.astroplan_runs:
                    partner.turn(os.path.join(parent, partner.label))

        print("Berlin, %d nights from %s, 110 Messier objects, astronomical twilight, 30 degrees; medians of %d turns "
              "(astroplan %d) in %s" % (nights, tn.FIRST, arguments.runs, min(arguments.runs, arguments.astroplan_runs),
                                        os.path.dirname(parent)))
        print("%-40s %11s %11s" % ("", "wall", "CPU"))
        figures = {"plain": medians(plain), "targets": medians(targets), "planets": medians(planets),
                   "seven": medians(seven)}
        print("%-40s %s %s" % ("(a) vesperin plan, no targets", *map(ms, figures["plain"])))
        print("%-40s %s %s" % ("(b) vesperin plan, 110 targets", *map(ms, figures["targets"])))
        figures["horizon"] = medians(horizon)
        print("%-40s %s %s" % ("(b') the same, a 72-point horizon", *map(ms, figures["horizon"])))
        print("%-40s %s %s" % ("(e) vesperin plan, the seven planets", *map(ms, figures["planets"])))
        figures["planets-horizon"] = medians(planetsHorizon)
        print("%-40s %s %s" % ("(e') the same, a 72-point horizon", *map(ms, figures["planets-horizon"])))
        print("%-40s %s %s" % ("(f) vesperin plan, seven Messier targets", *map(ms, figures["seven"])))
        for letter, partner in zip("cd", partners):
            figures[partner.label] = partner.figures()
            print("%-40s %s %s   %s" % ("(%s) %s" % (letter, partner.label), *map(ms, figures[partner.label]),
                                        partner.note()))
        if astroplan:
            print("    astroplan: is_event_observable over a %g-minute grid, a sample at each step's middle; the moon "
                  "down by a Constraint subclass (upper limb below -34')" % arguments.step)

        print()
        cpu = {key: value[1] for key, value in figures.items()}
        print("CPU time: 110 targets over no targets %.1f (the targets' own %.0f ms, %.2f ms a target)"
              % (cpu["targets"] / cpu["plain"], (cpu["targets"] - cpu["plain"]) * 1e3,
                 (cpu["targets"] - cpu["plain"]) * 1e3 / 110))
        print("CPU time of the targets' part with a 72-point horizon over without: %.2f (%.0f ms against %.0f ms)"
              % ((cpu["horizon"] - cpu["plain"]) / (cpu["targets"] - cpu["plain"]),
                 (cpu["horizon"] - cpu["plain"]) * 1e3, (cpu["targets"] - cpu["plain"]) * 1e3))
        print("CPU time of the planets' part with a 72-point horizon over without: %.2f (%.0f ms against %.0f ms)"
              % ((cpu["planets-horizon"] - cpu["plain"]) / (cpu["planets"] - cpu["plain"]),
                 (cpu["planets-horizon"] - cpu["plain"]) * 1e3, (cpu["planets"] - cpu["plain"]) * 1e3))
        planet = (cpu["planets"] - cpu["plain"]) / len(PLANETS)
        charted = (cpu["seven"] - cpu["plain"]) / len(SEVEN)
        print("CPU time: a planet's own %.2f ms, a charted catalogue target's %.2f ms (%.1f times), the planet's "
              "extra %.2f ms" % (planet * 1e3, charted * 1e3, planet / charted, (planet - charted) * 1e3))
        for partner in partners:
            print("CPU time: %s over vesperin with targets %.0f, over vesperin without %.0f"
                  % (partner.label, cpu[partner.label] / cpu["targets"], cpu[partner.label] / cpu["plain"]))

        print()
        ours = os.path.join(parent, "targets", "PLAN-TARGETS.CSV")
        for partner in partners:
            agreement(ours, partner.table, partner.label)


if __name__ == "__main__":
    main()
