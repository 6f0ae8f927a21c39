#!/usr/bin/env python3
"""Runs vesperin plan --json --csv (and nightplan --json on the same files)
on plans of every kind: a polar winter and summer, both clock changes, civil
and nautical twilight, targets by name and by place, an airmass limit and
moon avoidance, an odd site name, a schedule across a clock change, targets from the ranking (--best). Each PLAN.JSON must load as strict UTF-8
JSON, hold to docs/plan.schema.json (draft 2020-12, formats checked), carry
on every time the offset that zoneinfo gives for that instant, and give the
same figures as PLAN.CSV and PLAN-TARGETS.CSV row for row, and its schedule
those of PLAN-SCHEDULE.CSV block for block and PLAN.TXT's summary, and its
ranking that of vesperin best --csv row for row and its targets' own. A later plan
without --json removes PLAN.JSON with the rest of the earlier set.

    check_plan_json.py path/to/vesperin path/to/nightplan path/to/plan.schema.json
"""

import csv
import datetime
import io
import json
import os
import re
import subprocess
import sys
import tempfile
import zoneinfo

import jsonschema

import failure_report

# By name, by place, near the pole (always above at Tromso), far south (never rising there).
TARGETS = ["--target", "M31", "--target", "05:35:17 -05:23:28", "--target", "02:31:49 +89:15:51", "--target",
           "12:00:00 -60:00:00"]
# What to run, and the clock the times must keep (a zone, or hours of the files' zone).
RUNS = [
    ("Berlin, clocks back", ["--lon", "13.4", "--lat", "52.5", "--tz", "Europe/Berlin", "--name", "Berlin",
                             "--start", "2024-10-20", "--nights", "14"] + TARGETS, "Europe/Berlin"),
    ("Adelaide, clocks back and forward, nautical",
     ["--lon", "138.6", "--lat", "-34.93", "--tz", "Australia/Adelaide", "--name", "Adelaide, SA", "--start",
      "2024-03-30", "--nights", "200", "--twilight", "nautical", "--max-airmass", "2",
      "--moon-avoidance", "15,6", "--target", "Jupiter", "--target", "Venus", "--target", "Mercury",
      "--target", "Moon"] + TARGETS, "Australia/Adelaide"),
    ("Tromso, into the polar night", ["--lon", "18.95", "--lat", "69.65", "--zone", "1", "--name", "Tromso",
                                      "--start", "2024-11-10", "--nights", "60"] + TARGETS, 1),
    ("Tromso, midnight sun, civil", ["--lon", "18.95", "--lat", "69.65", "--tz", "Europe/Oslo", "--name",
                                     "Tromso", "--start", "2024-05-01", "--nights", "40", "--twilight", "civil",
                                     "--target", "M31", "--target", "Moon"], "Europe/Oslo"),
    # HORIZON stands for the sample profile of the sources.
    ("a horizon profile", ["--lon", "13.4", "--lat", "52.5", "--tz", "Europe/Berlin", "--name", "Backyard",
                           "--start", "2024-09-01", "--nights", "30", "--horizon", "HORIZON", "--target", "M31",
                           "--target", "M42", "--target", "Jupiter"], "Europe/Berlin"),
    ("St. John's, half-hour offsets behind UT",
     ["--lon", "-52.71", "--lat", "47.56", "--tz", "America/St_Johns", "--name", "St. John's", "--start",
      "2024-10-25", "--nights", "20", "--target", "M42"], "America/St_Johns"),
    # SEASON stands for a targets file of five with the schedule's wishes.
    ("Berlin, a schedule across the clocks' change",
     ["--lon", "13.4", "--lat", "52.5", "--tz", "Europe/Berlin", "--name", "Berlin", "--start", "2024-10-12",
      "--nights", "30", "--targets", "SEASON", "--schedule", "--flip-pause", "10", "--target", "Jupiter"],
     "Europe/Berlin"),
    ("Berlin, the ranking's first five galaxies",
     ["--lon", "13.4", "--lat", "52.5", "--tz", "Europe/Berlin", "--name", "Berlin", "--start", "2027-03-01",
      "--nights", "30", "--best", "5", "--type", "galaxy", "--brighter-than", "10"], "Europe/Berlin"),
    ("odd name", ["--lon", "-100", "--lat", "40", "--zone", "-7", "--name", "Caf\u00e9 \u009b\"<x>\" \\ \ufffe",
                  "--start", "1990-01-01", "--nights", "10", "--target", "M42"], -7),
]
SEASON = ("# autumn\nM 42 priority=7 filters=narrowband\nNGC 7000 filters=narrowband\nM 31 hours=10 priority=6\n"
          "M 81\nM 45 priority=4 min-altitude=40\n")
REACH = {"reaches": "", "always_above": "always above the limit", "never_reaches": "never reaches the limit",
         "never_rises": "never rises"}


def sheet(time):
    """A JSON local time as PLAN.CSV gives it."""
    return time[:16].replace("T", " ") if time else ""


def number(value):
    return "" if value is None else value


def same_number(text, value):
    return (text == "" and value is None) or (text != "" and value is not None and float(text) == value)


def read_csv(path):
    with open(path, encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f, strict=True))
    return [dict(zip(rows[0], row)) for row in rows[1:]]


def check_times(what, data, zone, failures):
    tz = zoneinfo.ZoneInfo(zone) if isinstance(zone, str) else datetime.timezone(datetime.timedelta(hours=zone))
    seen = []

    def walk(value):
        if isinstance(value, dict):
            for k, v in value.items():
                if k != "clock_changes":
                    walk(v)
        elif isinstance(value, list):
            for v in value:
                walk(v)
        elif isinstance(value, str) and len(value) == 25 and value[10] == "T":
            seen.append(value)

    walk(data["nights"])
    walk(data["targets"])
    walk(data["schedule"])
    for text in seen:
        instant = datetime.datetime.fromisoformat(text)
        if instant.utcoffset() != instant.astimezone(tz).utcoffset():
            failures.append("%s: %s carries the wrong offset (%s there)" % (what, text, instant.astimezone(tz)))
            return
    for night in data["nights"]:
        for change in night["clock_changes"]:
            # The one instant on the clock before and after it.
            before = datetime.datetime.fromisoformat(change["before"])
            after = datetime.datetime.fromisoformat(change["after"])
            minute = datetime.timedelta(minutes=1)
            if before != after or (before - minute).astimezone(tz).utcoffset() != before.utcoffset() or \
                    after.astimezone(tz).utcoffset() != after.utcoffset():
                failures.append("%s %s: clock change %s" % (what, night["date"], change))
        times = [datetime.datetime.fromisoformat(e["time"]) for e in night["events"]]
        window = night["window"]
        start = datetime.datetime.fromisoformat(window["start"])
        end = datetime.datetime.fromisoformat(window["end"])
        if times != sorted(times) or any(t < start or t > end for t in times):
            failures.append("%s %s: events out of order or outside the window" % (what, night["date"]))
        if abs((end - start).total_seconds() / 60 - window["minutes"]) > 1:
            failures.append("%s %s: window of %d minutes from %s to %s" % (what, night["date"], window["minutes"],
                                                                             window["start"], window["end"]))
        if window["start"][:10] != night["date"] or night["utc_offset_minutes"] * 60 != start.utcoffset().total_seconds():
            failures.append("%s %s: window starts %s" % (what, night["date"], window["start"]))


def compare_nights(what, data, rows, failures):
    if len(rows) != len(data["nights"]):
        failures.append("%s: %d rows, %d nights" % (what, len(rows), len(data["nights"])))
    site = data["site"]
    for row, night in zip(rows, data["nights"]):
        where = "%s %s" % (what, row["date"])
        kinds = {}
        for event in night["events"]:
            kinds.setdefault(event["event"], []).append(sheet(event["time"]))
        for kind in ["sunset", "twilight_ends", "moonrise", "moonset", "twilight_starts", "sunrise"]:
            cells = [row[kind], row[kind + "_2"]]
            times = kinds.get(kind, []) + ["", ""]
            if cells != times[:2] or len(times) > 4:
                failures.append("%s: %s %s in PLAN.CSV, %s in PLAN.JSON" % (where, kind, cells, times[:-2]))
        longest = night["longest_moon_free_dark"] or {}
        changes = []
        for change in night["clock_changes"]:
            before, after = change["before"], change["after"]
            changes.append("%s %s -> %s%s %s" % (before[:10], before[11:16],
                                                 "" if after[:10] == before[:10] else after[:10] + " ",
                                                 after[11:16], after[19:]))
        pairs = [
            ("date", night["date"]),
            ("utc_offset_hours", night["utc_offset_minutes"] / 60),
            ("all_night", " ".join(night["markers"])),
            ("moon_illuminated_percent", night["moon_illuminated_percent"]),
            ("moon_free_dark_minutes", night["moon_free_dark_minutes"]),
            ("usable_moonlit_minutes", night["usable_moonlit_minutes"]),
            ("sky_brightness_mid_dark", night["sky_brightness_mid_dark"]),
            ("longest_moon_free_dark_start", sheet(longest.get("start"))),
            ("longest_moon_free_dark_end", sheet(longest.get("end"))),
            ("clocks_change", "; ".join(changes)),
            ("site", site["name"]),
            ("longitude", site["longitude_degrees"]),
            ("latitude", site["latitude_degrees"]),
            ("twilight", data["options"]["twilight"]),
        ]
        for column, value in pairs:
            text = row[column]
            same = same_number(text, value) if value is None or isinstance(value, (int, float)) else text == value
            if not same:
                failures.append("%s: %s is %r in PLAN.CSV, %r in PLAN.JSON" % (where, column, text, value))
        if sum(s["minutes"] for s in night["moon_free_dark"]) - night["moon_free_dark_minutes"] not in (-1, 0, 1):
            failures.append("%s: the moon-free dark spans do not add up" % where)


def compare_targets(what, data, rows, failures):
    expected = sum(len(t["nights"]) for t in data["targets"])
    if len(rows) != expected:
        failures.append("%s: %d target rows, %d target nights" % (what, len(rows), expected))
    flat = [(t, n) for t in data["targets"] for n in t["nights"]]
    for row, (target, night) in zip(rows, flat):
        where = "%s %s %s" % (what, row["date"], row["target"])
        longest = night["longest_moon_free"] or {}
        pairs = [
            ("date", night["date"]), ("target", target["name"]),
            ("high_dark_minutes", night["high_dark_minutes"]), ("moon_free_minutes", night["moon_free_minutes"]),
            ("usable_moonlit_minutes", night["usable_moonlit_minutes"]),
            ("longest_moon_free_start", sheet(longest.get("start"))),
            ("longest_moon_free_end", sheet(longest.get("end"))),
            ("transit", sheet(night["transit"])),
            ("transit_altitude", night["transit_altitude_degrees"]),
            ("highest_dark_altitude", night["highest_dark_altitude_degrees"]),
            ("moon_separation", night["moon_separation_degrees"]),
            ("sky_brightness_at_target", night["sky_brightness_at_target"]),
            ("twilight", target["twilight"]),
            ("magnitude", (night["figures"] or {}).get("magnitude")),
            ("diameter_arcsec", (night["figures"] or {}).get("diameter_arcseconds")),
            ("illuminated_percent", (night["figures"] or {}).get("illuminated_percent")),
            ("elongation", (night["figures"] or {}).get("elongation_degrees")),
            ("elongation_side", (night["figures"] or {}).get("elongation_side", "")),
        ]
        if "hidden_minutes" in row:
            high = night["high_dark"] if night["horizon_hidden_minutes"] is not None else []
            pairs += [
                ("hidden_minutes", night["horizon_hidden_minutes"]),
                ("above_limit_from", sheet(high[0]["start"]) if high else ""),
                ("below_limit_at", sheet(high[-1]["end"]) if high else ""),
            ("limit_altitude", target["limit_altitude_degrees"]),
            ("reach", REACH[target["reach"]]),
        ]
        for column, value in pairs:
            text = row[column]
            same = same_number(text, value) if value is None or isinstance(value, (int, float)) else text == value
            if not same:
                failures.append("%s: %s is %r in PLAN-TARGETS.CSV, %r in PLAN.JSON" % (where, column, text, value))
        if sum(s["minutes"] for s in night["moon_free"]) - night["moon_free_minutes"] not in (-1, 0, 1):
            failures.append("%s: the moon-free spans do not add up" % where)
        summary = target["summary"]
        best = [b["minutes"] for b in summary["best_nights"]]
        if best != sorted(best, reverse=True):
            failures.append("%s: best nights out of order %s" % (where, best))


def compare_events(what, data, text_path, failures):
    """A planet's events as PLAN.TXT gives them: "Event: opposition 2026-01-10 (180 degrees from the sun)"."""
    with open(text_path, encoding="utf-8", newline="") as f:
        lines = [line for line in f.read().split("\r\n") if line.startswith("Event: ")]
    events = [e for t in data["targets"] for e in t["summary"]["events"]]
    if len(lines) != len(events):
        failures.append("%s: %d events in PLAN.TXT, %d in PLAN.JSON" % (what, len(lines), len(events)))
    for line, event in zip(lines, events):
        date = re.search(r"\d{4}-\d\d-\d\d", line).group(0)
        degrees = int(re.search(r"\((\d+) degree", line).group(1))
        if date != event["date"] or abs(degrees - event["elongation_degrees"]) > 0.55 or \
                not line.startswith("Event: " + event["event"].replace("_", " ")):
            failures.append("%s: %r in PLAN.TXT, %s in PLAN.JSON" % (what, line, event))


def compare_schedule(what, data, rows, text_path, failures):
    """The schedule's blocks as PLAN-SCHEDULE.CSV gives them, row for row,
    and its summary as PLAN.TXT's lines and as the blocks add up."""
    schedule = data["schedule"]
    if [n["date"] for n in schedule["nights"]] != [n["date"] for n in data["nights"]] or \
            [t["name"] for t in schedule["targets"]] != [t["name"] for t in data["targets"]]:
        failures.append("%s: the schedule's nights or targets are not the plan's" % what)
    blocks = [(night["date"], block) for night in schedule["nights"] for block in night["blocks"]]
    if len(rows) != len(blocks):
        failures.append("%s: %d rows in PLAN-SCHEDULE.CSV, %d blocks in PLAN.JSON" % (what, len(rows), len(blocks)))
    for row, (date, block) in zip(rows, blocks):
        where = "%s %s %s" % (what, row["date"], row["start"])
        pairs = [
            ("date", date), ("start", sheet(block["start"])), ("end", sheet(block["end"])),
            ("target", block["target"]), ("filters", block["filters"]),
            ("altitude_lowest", block["altitude_lowest_degrees"]),
            ("altitude_highest", block["altitude_highest_degrees"]),
            ("moon", "up" if block["moon_up"] else "down"),
            ("moon_brightening", block["moon_brightening_magnitudes"]),
            ("minutes", block["minutes"]), ("switch_minutes", block["switch_minutes"]),
            ("priority", block["priority"]), ("reason", block["reason"]),
        ]
        for column, value in pairs:
            text = row[column]
            same = same_number(text, value) if value is None or isinstance(value, (int, float)) else text == value
            if not same:
                failures.append("%s: %s is %r in PLAN-SCHEDULE.CSV, %r in PLAN.JSON" % (where, column, text, value))
        if data["targets"][block["target_index"]]["name"] != block["target"]:
            failures.append("%s: target_index %d is not %s" % (where, block["target_index"], block["target"]))
    # Blocks in time order, none overlapping, within their night's window.
    for night, planned in zip(schedule["nights"], data["nights"]):
        edges = [planned["window"]["start"]] + [t for b in night["blocks"] for t in (b["start"], b["end"])] + \
                [planned["window"]["end"]]
        instants = [datetime.datetime.fromisoformat(t) for t in edges]
        if instants != sorted(instants):
            failures.append("%s %s: blocks out of order or outside the window" % (what, night["date"]))
    with open(text_path, encoding="utf-8", newline="") as f:
        lines = f.read().split("\r\n")
    for t, summary in enumerate(schedule["targets"]):
        mine = [b for _, b in blocks if b["target_index"] == t]
        given = sum(b["minutes"] - b["switch_minutes"] for b in mine)
        nights = len({d for d, b in blocks if b["target_index"] == t})
        # "  M 31: 10.0 h of a goal of 10.0 h, 5 nights, ...", tenths of an hour.
        shown = [re.match(r"  (.*): ([0-9.]+) h(?: of a goal of ([0-9.]+) h| \(no goal\)), (\d+) nights?,", l)
                 for l in lines if l.startswith("  " + summary["name"] + ": ")]
        shown = [m.groups() for m in shown if m and m.group(1) == summary["name"]]
        goal = summary["goal_minutes"]
        text_agrees = len(shown) == 1 and abs(float(shown[0][1]) - summary["scheduled_minutes"] / 60) <= 0.051 and \
            (shown[0][2] is None) == (goal is None) and (goal is None or abs(float(shown[0][2]) - goal / 60) <= 0.051) \
            and int(shown[0][3]) == summary["nights_used"]
        if abs(given - summary["scheduled_minutes"]) > len(mine) or nights != summary["nights_used"] or \
                not text_agrees or \
                summary["short_of_goal"] != (goal is not None and summary["scheduled_minutes"] < goal):
            failures.append("%s: the summary %s; the blocks give %d minutes on %d nights; PLAN.TXT %s" %
                            (what, summary, given, nights, [l for l in lines if l.startswith("  " + summary["name"])]))


MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]


def month_words(months):
    """["2027-03", "2027-04", "2027-05"] as vesperin best writes them: "Mar-May"."""
    index = [int(m[:4]) * 12 + int(m[5:]) - 1 for m in months]
    words, i = [], 0
    while i < len(index):
        j = i
        while j + 1 < len(index) and index[j + 1] == index[j] + 1:
            j += 1
        name = lambda k: MONTHS[index[k] % 12]
        words.append(name(i) + ("-" + name(j) if j >= i + 2 else " " + name(j) if j == i + 1 else ""))
        i = j + 1
    return " ".join(words)


def compare_ranking(what, data, rows, failures):
    """The ranking as vesperin best --csv gives it for the same run, and its
    planned rows' totals as the targets' own nights add them up."""
    ranking = data["ranking"]
    names = [r["name"] for r in ranking["rows"]]
    if names[:len(data["targets"])] != [t["name"] for t in data["targets"]] or \
            len(names) != min(max(25, len(data["targets"])), sum(float(r["usable_hours"]) > 0 for r in rows)) or \
            ranking["objects_ranked"] != len(rows):
        failures.append("%s: ranked %s, planned %s, %d in vesperin best's" % (what, names, [t["name"] for t in data["targets"]],
                                                                           len(rows)))
    for row, mine in zip(rows, ranking["rows"]):
        where = "%s rank %s" % (what, row["rank"])
        best = mine["best_night"] or {}
        pairs = [
            ("rank", mine["rank"]), ("name", mine["name"]), ("common_name", mine["common_name"] or ""),
            ("kind", mine["kind"]), ("magnitude", mine["magnitude"]), ("best_night", best.get("date", "")),
            ("months", month_words(mine["observable_months"])), ("transit", mine["transit"] or ""),
        ]
        for column, value in pairs:
            text = row[column]
            same = same_number(text, value) if value is None or isinstance(value, (int, float)) else text == value
            if not same:
                failures.append("%s: %s is %r in vesperin best's CSV, %r in PLAN.JSON" % (where, column, text, value))
        for column, value in [("major_arcmin", mine["major_axis_arcminutes"]), ("minor_arcmin", mine["minor_axis_arcminutes"])]:
            if (row[column] == "") != (value is None) or (value is not None and abs(float(row[column]) - value) > 0.005):
                failures.append("%s: %s is %r in vesperin best's CSV, %r in PLAN.JSON" % (where, column, row[column], value))
        for column, value in [("usable_hours", mine["usable_minutes"]), ("moon_free_hours", mine["moon_free_minutes"]),
                              ("best_night_hours", best.get("minutes", 0))]:
            if abs(float(row[column]) * 60 - value) > 0.51:
                failures.append("%s: %s is %r in vesperin best's CSV, %r minutes in PLAN.JSON" % (where, column, row[column],
                                                                                                 value))
    for target, mine in zip(data["targets"], ranking["rows"]):
        nights = target["nights"]
        free = sum(n["moon_free_minutes"] for n in nights)
        usable = free + sum(n["usable_moonlit_minutes"] for n in nights)
        if abs(free - mine["moon_free_minutes"]) > len(nights) or abs(usable - mine["usable_minutes"]) > 2 * len(nights):
            failures.append("%s %s: the ranking gives %d usable, %d moon-free minutes; its nights %d and %d" %
                            (what, mine["name"], mine["usable_minutes"], mine["moon_free_minutes"], usable, free))


def load(path, validator, what, failures):
    with open(path, "rb") as f:
        raw = f.read()
    data = json.loads(raw.decode("utf-8", errors="strict"))
    for error in list(validator.iter_errors(data))[:5]:
        failures.append("%s: %s at %s" % (what, error.message, "/".join(str(p) for p in error.absolute_path)))
    return data


def main():
    vesperin, nightplan, schema_path = sys.argv[1:4]
    sample = os.path.join(os.path.dirname(os.path.abspath(schema_path)), "..", "horizon", "data", "backyard.hrz")
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema, format_checker=jsonschema.Draft202012Validator.FORMAT_CHECKER)
    failures = []
    kinds = set()
    for what, options, zone in RUNS:
        options = [sample if o == "HORIZON" else o for o in options]
        with tempfile.TemporaryDirectory() as work:
            with open(os.path.join(work, "season.txt"), "w", encoding="utf-8") as f:
                f.write(SEASON)
            options = [os.path.join(work, "season.txt") if o == "SEASON" else o for o in options]
            result = subprocess.run([vesperin, "plan", "--dir", work, "--json", "--csv"] + options,
                                    stdin=subprocess.DEVNULL, capture_output=True)
            if result.returncode != 0:
                failures.append("%s: exit %d %s" % (what, result.returncode, result.stderr))
                continue
            data = load(os.path.join(work, "PLAN.JSON"), validator, what, failures)
            check_times(what, data, zone, failures)
            compare_nights(what, data, read_csv(os.path.join(work, "PLAN.CSV")), failures)
            compare_targets(what, data, read_csv(os.path.join(work, "PLAN-TARGETS.CSV")), failures)
            compare_events(what, data, os.path.join(work, "PLAN.TXT"), failures)
            if "--schedule" in options:
                if data["schedule"] is None:
                    failures.append("%s: no schedule in PLAN.JSON" % what)
                else:
                    compare_schedule(what, data, read_csv(os.path.join(work, "PLAN-SCHEDULE.CSV")),
                                     os.path.join(work, "PLAN.TXT"), failures)
                    kinds.update("scheduled " + b["filters"] for n in data["schedule"]["nights"] for b in n["blocks"])
                    kinds.update("scheduled across a clock change" for n, s in zip(data["nights"], data["schedule"]["nights"])
                                 if n["clock_changes"] and s["blocks"])
            elif data["schedule"] is not None:
                failures.append("%s: a schedule in PLAN.JSON of a plan without one" % what)
            if "--best" in options:
                # vesperin best of the same run and filters, the plan's own options left out.
                at = options.index("--best")
                skip = {at, at + 1, options.index("--name"), options.index("--name") + 1}
                best = [o for i, o in enumerate(options) if i not in skip]
                result = subprocess.run([vesperin, "best", "--csv", os.path.join(work, "best.csv")] + best,
                                        stdin=subprocess.DEVNULL, capture_output=True)
                if result.returncode != 0 or data["ranking"] is None:
                    failures.append("%s: vesperin best exit %d %s; ranking %s" % (what, result.returncode,
                                                                                 result.stderr, data["ranking"]))
                else:
                    compare_ranking(what, data, read_csv(os.path.join(work, "best.csv")), failures)
                    kinds.add("ranking")
            elif data["ranking"] is not None:
                failures.append("%s: a ranking in PLAN.JSON of a plan of named targets" % what)
            for night in data["nights"]:
                kinds.update(night["markers"])
                if night["clock_changes"]:
                    kinds.add("clock change")
            kinds.update(t["reach"] for t in data["targets"])
            kinds.update(t["kind"] for t in data["targets"])
            if data["options"]["horizon"] and any(n["horizon_hidden_minutes"] for t in data["targets"] for n in t["nights"]):
                kinds.add("hidden by the horizon")
            kinds.update("planet event" for t in data["targets"] if t["summary"]["events"])
            if what == "odd name" and any(ord(c) < 0x20 or 0x7f <= ord(c) < 0xa0 for c in data["site"]["name"]):
                failures.append("%s: a control character in %r" % (what, data["site"]["name"]))
            # The classic printout of the same files, which marks failed searches.
            result = subprocess.run([nightplan, "--as-filed", "--json", "--csv"], cwd=work,
                                    stdin=subprocess.DEVNULL, capture_output=True)
            if result.returncode != 0:
                failures.append("%s as filed: exit %d %s" % (what, result.returncode, result.stderr))
                continue
            filed = load(os.path.join(work, "PLAN.JSON"), validator, what + " as filed", failures)
            compare_nights(what + " as filed", filed, read_csv(os.path.join(work, "PLAN.CSV")), failures)
            if filed["schedule"] is not None or filed["ranking"] is not None:
                failures.append("%s as filed: a schedule in nightplan's PLAN.JSON" % what)
            kinds.update("failed " + e for n in filed["nights"] for e in n["failed_searches"])
            # A plan without --json takes PLAN.JSON away with the earlier set.
            result = subprocess.run([nightplan], cwd=work, stdin=subprocess.DEVNULL, capture_output=True)
            if result.returncode != 0 or os.path.exists(os.path.join(work, "PLAN.JSON")):
                failures.append("%s: PLAN.JSON left by a plan without --json (exit %d)" % (what, result.returncode))
    # The runs cover what they are here for.
    for kind in ["SUNUP", "SUNDOWN", "NODARK", "clock change", "reaches", "always_above", "never_rises", "planet",
                 "moon", "planet event", "hidden by the horizon",
                 "scheduled broadband", "scheduled narrowband", "scheduled across a clock change", "ranking"]:
        if kind not in kinds:
            failures.append("no run has %s: %s" % (kind, sorted(kinds)))
    return failure_report.report(failures, 40)


if __name__ == "__main__":
    sys.exit(main())
