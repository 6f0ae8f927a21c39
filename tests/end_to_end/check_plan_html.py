#!/usr/bin/env python3
"""Opens PLAN.HTML in headless chromium, as a person would offline, on a long
run (399 nights, twelve targets), a polar run, a run across a clock
change with targets, a schedule across one and a plan of the ranking's
first objects (--best). The page must stay within 10 MB, be valid HTML (tidy,
past its gaps in SVG), ask for nothing but itself, and load without a
console error. Then, after its script ran: --dump-dom gives a row a night
in each month, whose times are PLAN.TXT's, and a section a target; over the
DevTools protocol (on a pipe, Python's standard library) the pointer on a
chart's row shows that night in the panel with every target, a target's
table sorts by a column both ways, and a month hides and shows again.
With a schedule: each night's row holds PLAN-SCHEDULE.CSV's blocks of the
night, the schedule's section every block and each target, and the panel
each block with its reason. With a ranking: its section after the
targets, its first rows the planned targets leading to their sections.
Skipped (77) where chromium is missing.

    check_plan_html.py path/to/vesperin path/to/nightplan
"""

import csv
import fcntl
import html.parser
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

import failure_report

CHROMIUM = shutil.which("chromium") or shutil.which("chromium-browser")
# A name that would be markup if it reached the page raw.
MARKUP = '<b id="x">Lagoon</b> & "co" <script>alert(1)</script>'
TWELVE = ["M31", "M42", "M45", "M13", "M57", "M51", "M81", "M101", "NGC 7000", "M8", "M27", "M33"]
RUNS = [
    ("a season, twelve targets",
     ["--lon", "13.4", "--lat", "52.5", "--tz", "Europe/Berlin", "--name", "Berlin", "--start", "2024-01-01",
      "--nights", "399"] + [a for t in TWELVE for a in ("--target", t)]),
    ("polar", ["--lon", "18.95", "--lat", "69.65", "--zone", "1", "--name", "Troms\u00f8 <north>", "--start",
               "2024-11-10", "--nights", "60", "--target", "M31", "--target", "12:00:00 -60:00:00",
               "--horizon", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "horizon", "data",
                                         "backyard.hrz")]),
    ("clock change", ["--lon", "138.6", "--lat", "-34.93", "--tz", "Australia/Adelaide", "--name", "Adelaide",
                      "--start", "2024-03-25", "--nights", "20", "--target", "M42", "--target", "M8",
                      "--target", "Jupiter", "--target", "Moon",
                      "--ra", "18:03:37", "--dec", "-24:23:12", "--target-name", MARKUP]),
    # SEASON stands for a targets file with the schedule's wishes.
    ("a schedule", ["--lon", "13.4", "--lat", "52.5", "--tz", "Europe/Berlin", "--name", "Berlin", "--start",
                    "2024-10-12", "--nights", "30", "--targets", "SEASON", "--ra", "05:35:17", "--dec", "-05:23:28",
                    "--target-name", MARKUP, "--schedule", "--flip-pause", "10", "--csv"]),
    ("the ranking's first galaxies", ["--lon", "13.4", "--lat", "52.5", "--tz", "Europe/Berlin", "--name", "Berlin",
                                      "--start", "2027-03-01", "--nights", "30", "--best", "4", "--type", "galaxy",
                                      "--brighter-than", "10"]),
]
SEASON = ("M 42 priority=7 filters=narrowband\nNGC 7000 filters=narrowband\nM 31 hours=10 priority=6\nM 81\n"
          "M 45 priority=4 min-altitude=40\n")
CODES = {"SS": 1, "TE": 2, "MR": 3, "MS": 4, "TS": 5, "SR": 6}
MOST_BYTES = 10 * 1000 * 1000


def browser_flags(profile):
    flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile]
    if os.geteuid() == 0:
        flags.append("--no-sandbox")  # chromium's sandbox refuses root
    return flags


class Rows(html.parser.HTMLParser):
    """The month tables' rows and the target sections of a dumped DOM."""

    def __init__(self):
        super().__init__()
        self.months = {}  # "YYYY-MM": [[cells]]
        self.targets = []
        self.month = None
        self.row = None
        self.cell = None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "section" and "month" in a.get("class", "").split():
            self.month = a["data-month"]
            self.months[self.month] = []
        if tag == "section" and "target" in a.get("class", "").split():
            self.targets.append(a["data-target"])
        if tag == "tr" and a.get("class") == "night":
            self.row = []
            self.months[self.month].append(self.row)
        if tag in ("td", "th") and self.row is not None:
            self.cell = ""

    def handle_endtag(self, tag):
        if tag in ("td", "th") and self.row is not None and self.cell is not None:
            self.row.append(self.cell)
            self.cell = None
        if tag == "tr":
            self.row = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


def plan_text_nights(path):
    """Each night of PLAN.TXT (the lines with the moon-free time, VT): its
    date and its event times by column."""
    nights = []
    with open(path, encoding="utf-8", newline="") as f:
        for line in f.read().split("\r\n"):
            if not re.match(r"\d{4}-\d\d-\d\d \w\w\w", line) or not re.search(r"\d\d:\d\dVT", line):
                continue
            columns = {c: [] for c in CODES.values()}
            for time, code in re.findall(r"([0-9-]{2}:[0-9-]{2}|\?\?:\?\?)(SS|TE|MR|MS|TS|SR)", line.split("%")[0]):
                columns[CODES[code]].append(time)
            nights.append((line[:14], columns))
    return nights


class DevTools:
    """Chromium's DevTools protocol on its pipe (fds 3 and 4): JSON messages ended by NUL."""

    def __init__(self, profile):
        to_browser_read, self.to_browser = os.pipe()
        self.from_browser, from_browser_write = os.pipe()
        # The child's fds 3 and 4 must be these two ends, open across exec
        # (moved out of the way first, as either may be 3 or 4 already).
        def arrange():
            reading = fcntl.fcntl(to_browser_read, fcntl.F_DUPFD, 10)
            writing = fcntl.fcntl(from_browser_write, fcntl.F_DUPFD, 10)
            os.dup2(reading, 3)
            os.dup2(writing, 4)
        self.process = subprocess.Popen([CHROMIUM] + browser_flags(profile) + ["--remote-debugging-pipe",
                                                                               "about:blank"],
                                        preexec_fn=arrange, close_fds=False,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self.buffer = b""
        self.next_id = 0
        self.events = []
        self.session = None

    def send(self, method, params=None, session=True):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        while True:
            reply = self.receive()
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError("%s: %s" % (method, reply["error"]))
                return reply.get("result", {})
            self.events.append(reply)

    def receive(self):
        while b"\0" not in self.buffer:
            chunk = os.read(self.from_browser, 1 << 20)
            if not chunk:
                raise RuntimeError("chromium closed its pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def wait_for(self, method):
        for i, event in enumerate(self.events):
            if event.get("method") == method:
                return self.events.pop(i)
        while True:
            event = self.receive()
            if event.get("method") == method:
                return event
            self.events.append(event)

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        if "exceptionDetails" in result:
            raise RuntimeError("script failed: %s" % result["exceptionDetails"])
        return result["result"].get("value")

    def close(self):
        try:
            self.send("Browser.close", session=False)
        except (RuntimeError, OSError):
            pass
        self.process.wait(timeout=30)
        os.close(self.to_browser)
        os.close(self.from_browser)


# What the page does when it is used, run inside it; each returns what a test reads.
SORT = """(() => {
  const table = document.querySelector("section.target table.sortable");
  const heads = Array.from(table.tHead.rows[0].cells);
  const column = heads.findIndex(h => h.textContent.trim() === "Free");
  const keys = () => Array.from(table.tBodies[0].rows, r => parseFloat(r.cells[column].dataset.key));
  heads[column].querySelector("button").click();
  const up = keys(), upSort = heads[column].getAttribute("aria-sort");
  heads[column].querySelector("button").click();
  const down = keys(), downSort = heads[column].getAttribute("aria-sort");
  heads[0].querySelector("button").click();
  const back = Array.from(table.tBodies[0].rows, r => r.dataset.date);
  return JSON.stringify({up, upSort, down, downSort, back});
})()"""

PANEL = """(() => {
  const rows = document.querySelectorAll("svg g.night[data-date]");
  const row = rows[Math.floor(rows.length / 2)];
  const date = row.dataset.date;
  row.querySelector("rect").dispatchEvent(new PointerEvent("pointerover", {bubbles: true}));
  const panel = document.getElementById("panel");
  const terms = Array.from(panel.querySelectorAll("dt"), d => d.textContent);
  const values = Array.from(panel.querySelectorAll("dd"), d => d.textContent);
  const tableRow = Array.from(document.querySelector('tr.night[data-date="' + date + '"]').cells, c => c.textContent);
  return JSON.stringify({date, hidden: panel.hidden, title: panel.querySelector("h2").textContent, terms, values,
                         tableRow, visible: panel.getBoundingClientRect().height > 0});
})()"""

TOGGLE = """(() => {
  const month = document.querySelector("section.month");
  const key = month.dataset.month;
  const button = month.querySelector("h2 button");
  const parts = () => Array.from(document.querySelectorAll('[data-in-month="' + key + '"]'));
  button.click();
  const hidden = parts().every(p => p.hidden && p.offsetHeight === 0);
  const count = parts().length;
  button.click();
  const shown = parts().every(p => !p.hidden);
  return JSON.stringify({hidden, shown, count, label: button.textContent});
})()"""


SCHEDULE = """(() => {
  const nights = {};
  document.querySelectorAll("tr.night").forEach(row => {
    nights[row.dataset.date] = Array.from(row.querySelectorAll("td.schedule .block"), b => [b.textContent, b.title]);
  });
  const section = document.getElementById("schedule");
  const listed = Array.from(document.querySelectorAll("#contents a"), a => a.getAttribute("href"));
  const blocks = section ? Array.from(section.querySelectorAll("table.blocks tbody tr"),
                                      r => Array.from(r.cells, c => c.textContent)) : [];
  const targets = section ? Array.from(section.querySelectorAll("table.schedule-targets tbody tr"),
                                       r => r.dataset.target) : [];
  // The pointer on the chart's row of the night with the most blocks.
  const date = Object.keys(nights).reduce((a, b) => nights[b].length > nights[a].length ? b : a);
  document.querySelector('svg g.night[data-date="' + date + '"] rect')
    .dispatchEvent(new PointerEvent("pointerover", {bubbles: true}));
  const panel = document.getElementById("panel");
  const shown = [];
  panel.querySelectorAll("dt").forEach(dt => {
    const value = dt.nextElementSibling, reason = value && value.nextElementSibling;
    if (dt.textContent === "Schedule") shown.push([value.textContent, reason.classList.contains("reason") ? reason.textContent : null]);
  });
  return JSON.stringify({nights, listed, blocks, targets, date, title: panel.querySelector("h2").textContent, shown});
})()"""


RANKING = """(() => {
  const section = document.getElementById("ranking");
  const after = section && Array.from(document.querySelectorAll("main > section")).indexOf(section);
  const lastTarget = Array.from(document.querySelectorAll("main > section")).findIndex(
      (s, i, all) => s.classList.contains("target") && !(all[i + 1] || {classList: {contains: () => false}}).classList.contains("target"));
  const rows = section ? Array.from(section.querySelectorAll("tbody tr"), r => {
    const link = r.cells[1].querySelector("a");
    const target = link && document.querySelector(link.getAttribute("href"));
    return [r.cells[0].textContent, r.cells[1].textContent, target ? target.dataset.target : null];
  }) : [];
  const listed = Array.from(document.querySelectorAll("#contents a"), a => a.getAttribute("href"));
  return JSON.stringify({rows, after, lastTarget, listed});
})()"""


def check_ranking(what, tools, targets, failures):
    """The ranking's section after the targets, its first rows the targets in order, each leading to its own."""
    page = json.loads(tools.evaluate(RANKING))
    rows = page["rows"]
    first = [[str(i + 1), name, name] for i, name in enumerate(targets)]
    if rows[:len(targets)] != first or len(rows) <= len(targets) or any(r[2] for r in rows[len(targets):]) or \
            page["after"] != page["lastTarget"] + 1 or "#ranking" not in page["listed"]:
        failures.append("%s: the ranking %s" % (what, str(page)[:400]))


def check_schedule(what, work, tools, targets, failures):
    """The schedule on the page after its script ran, against PLAN-SCHEDULE.CSV."""
    with open(os.path.join(work, "PLAN-SCHEDULE.CSV"), encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f))
    rows = [dict(zip(rows[0], row)) for row in rows[1:]]
    page = json.loads(tools.evaluate(SCHEDULE))
    expected = {}
    for row in rows:
        expected.setdefault(row["date"], []).append(
            ["%s %s\u2013%s" % (row["target"], row["start"][11:], row["end"][11:]), row["reason"]])
    for date, blocks in page["nights"].items():
        if blocks != expected.get(date, []):
            failures.append("%s %s: the night's blocks %s, PLAN-SCHEDULE.CSV %s" % (what, date, blocks,
                                                                                 expected.get(date, [])))
    if "#schedule" not in page["listed"] or page["targets"] != targets:
        failures.append("%s: the schedule section in the contents %s, its targets %s" % (what, page["listed"],
                                                                                       page["targets"]))
    table = [[r["date"], r["start"][11:], r["end"][11:], r["target"], r["filters"],
              "%s\u2013%s" % (r["altitude_lowest"], r["altitude_highest"]), r["moon"], r["moon_brightening"],
              r["reason"]] for r in rows]
    if page["blocks"] != table:
        failures.append("%s: the schedule's blocks %s, PLAN-SCHEDULE.CSV %s" % (what, page["blocks"][:2], table[:2]))
    if len(expected.get(page["date"], [])) < 2 or page["shown"] != expected[page["date"]] or \
            not page["title"].startswith(page["date"]):
        failures.append("%s: the panel of %s shows %s" % (what, page["date"], page["shown"]))


def check_page(what, work, page, targets, failures, options):
    size = os.path.getsize(page)
    if size > MOST_BYTES:
        failures.append("%s: PLAN.HTML is %d bytes" % (what, size))
    with open(page, encoding="utf-8") as f:
        text = f.read()
    # Self-contained: no address but the page's own anchors.
    for link in re.findall(r'(?:src|href)="([^"#][^"]*)"', text):
        failures.append("%s: a link out of the page: %s" % (what, link))
    if "<b " in text or "alert(1)</script>" in text:
        failures.append("%s: a target's name reached the page as markup" % what)
    ids = re.findall(r' id="([^"]*)"', text)
    if len(ids) != len(set(ids)):
        failures.append("%s: ids given twice: %s" % (what, sorted({i for i in ids if ids.count(i) > 1})[:5]))
    # Every figure a drawing uses is on the page.
    missing = set(re.findall(r'href="#([^"]*)"', text)) - set(ids)
    if missing:
        failures.append("%s: links to no id: %s" % (what, sorted(missing)[:5]))
    if shutil.which("tidy"):
        result = subprocess.run(["tidy", "-q", "-e", "--show-warnings", "yes", page], capture_output=True, text=True)
        # Tidy knows HTML5 but not all of SVG: it moves SVG's own <style>
        # and does not know its presentation attributes.
        problems = [line for line in result.stderr.splitlines()
                    if line.strip() and "moved <style> tag" not in line and not re.search(
                        r'<(svg|path|rect|text|g|circle|use)> proprietary attribute', line)]
        if problems:
            failures.append("%s: tidy: %s" % (what, problems[:5]))

    with tempfile.TemporaryDirectory() as profile:
        dumped = subprocess.run([CHROMIUM] + browser_flags(profile) + ["--dump-dom", "file://" + page],
                                capture_output=True, text=True, timeout=120)
    rows = Rows()
    rows.feed(dumped.stdout)
    nights = plan_text_nights(os.path.join(work, "PLAN.TXT"))
    table = [row for month in rows.months.values() for row in month]
    if len(table) != len(nights):
        failures.append("%s: %d rows in the page, %d nights in PLAN.TXT" % (what, len(table), len(nights)))
    for month, month_rows in rows.months.items():
        if any(not row[0].startswith(month) for row in month_rows):
            failures.append("%s: a row of another month under %s" % (what, month))
    for row, (date, columns) in zip(table, nights):
        if row[0].rstrip("!") != date:
            failures.append("%s: row %s for night %s" % (what, row[0], date))
            continue
        for column, times in columns.items():
            if row[column].split() != times:
                failures.append("%s %s: column %d shows %r, PLAN.TXT %r" % (what, date, column, row[column], times))
    if rows.targets != targets:
        failures.append("%s: target sections %s, targets %s" % (what, rows.targets, targets))
    if "toggle" not in dumped.stdout or 'aria-expanded="true"' not in dumped.stdout:
        failures.append("%s: the dumped page shows no sign of its script" % what)

    with tempfile.TemporaryDirectory() as profile:
        tools = DevTools(profile)
        try:
            target = tools.send("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
            tools.session = tools.send("Target.attachToTarget", {"targetId": target, "flatten": True},
                                       session=False)["sessionId"]
            for domain in ("Runtime", "Log", "Page", "Network"):
                tools.send(domain + ".enable")
            tools.send("Page.navigate", {"url": "file://" + page})
            tools.wait_for("Page.loadEventFired")
            tools.evaluate("1")  # the events of the load are in by now
            for event in tools.events:
                method, params = event.get("method"), event.get("params", {})
                if method == "Runtime.exceptionThrown" or \
                        (method == "Runtime.consoleAPICalled" and params.get("type") in ("error", "assert")) or \
                        (method == "Log.entryAdded" and params["entry"]["level"] == "error"):
                    failures.append("%s: console: %s" % (what, json.dumps(params)[:300]))
                if method == "Network.requestWillBeSent" and not params["request"]["url"].startswith("file://"):
                    failures.append("%s: asked for %s" % (what, params["request"]["url"]))
            if targets:
                sort = json.loads(tools.evaluate(SORT))
                if sort["up"] != sorted(sort["up"]) or sort["upSort"] != "ascending" or \
                        sort["down"] != sorted(sort["down"], reverse=True) or sort["downSort"] != "descending" or \
                        sort["back"] != sorted(sort["back"]) or len(sort["up"]) != len(nights):
                    failures.append("%s: the sort by Free: %s" % (what, str(sort)[:300]))
            panel = json.loads(tools.evaluate(PANEL))
            if panel["hidden"] or not panel["visible"] or panel["title"] != panel["tableRow"][0] or \
                    panel["terms"][len(panel["terms"]) - len(targets):] != targets or \
                    not any(v in panel["values"] for v in panel["tableRow"][1:7] if v):
                failures.append("%s: the panel: %s" % (what, str(panel)[:400]))
            if "--best" in options:
                check_ranking(what, tools, targets, failures)
            if os.path.exists(os.path.join(work, "PLAN-SCHEDULE.CSV")):
                check_schedule(what, work, tools, targets, failures)
            toggle = json.loads(tools.evaluate(TOGGLE))
            if not toggle["hidden"] or not toggle["shown"] or toggle["count"] < (2 if targets else 1):
                failures.append("%s: hiding a month: %s" % (what, toggle))
        finally:
            tools.close()


def main():
    if not CHROMIUM:
        print("chromium is not installed: skipped")
        return 77
    vesperin, nightplan = (os.path.abspath(p) for p in sys.argv[1:3])
    failures = []
    for what, options in RUNS:
        with tempfile.TemporaryDirectory() as work:
            with open(os.path.join(work, "season.txt"), "w", encoding="utf-8") as f:
                f.write(SEASON)
            options = [os.path.join(work, "season.txt") if o == "SEASON" else o for o in options]
            result = subprocess.run([vesperin, "plan", "--dir", work, "--html"] + options,
                                    stdin=subprocess.DEVNULL, capture_output=True, text=True)
            if result.returncode != 0:
                failures.append("%s: exit %d %s" % (what, result.returncode, result.stderr))
                continue
            check_page(what, work, os.path.join(work, "PLAN.HTML"), read_targets(work), failures, options)
            if what == "polar":
                # nightplan's classic printout of the same files, failed searches and all.
                result = subprocess.run([nightplan, "--as-filed", "--html"], cwd=work, stdin=subprocess.DEVNULL,
                                        capture_output=True, text=True)
                if result.returncode != 0:
                    failures.append("%s as filed: exit %d %s" % (what, result.returncode, result.stderr))
                    continue
                check_page(what + " as filed", work, os.path.join(work, "PLAN.HTML"), [], failures, [])
    return failure_report.report(failures, 40)


def read_targets(work):
    """The targets' names as PLAN-TARGETS.CSV would give them: the titles of PLAN.TXT's tables."""
    names = []
    with open(os.path.join(work, "PLAN.TXT"), encoding="utf-8", newline="") as f:
        lines = f.read().split("\r\n")
    for before, line in zip(lines, lines[1:]):
        if before == "" and ": " in line and not line.startswith(("Best nights", "Observable", "Schedule: ")):
            names.append(line.rsplit(": ", 1)[0])
    return names


if __name__ == "__main__":
    sys.exit(main())
