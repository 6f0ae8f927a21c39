#!/usr/bin/env python3
"""Imports PLAN.CSV into LibreOffice (headless, CSV to ODS) and reads the
cells' types back: the date, every event time and the longest span as
dates, the numbers as numbers, the site and the twilight kind as text.
Then plans whose site and target are named like formulas: no cell of
PLAN.CSV or PLAN-TARGETS.CSV is imported as a formula, and the names are
text cells with a leading apostrophe. Exits 77 (skipped) where LibreOffice
is not installed.

    check_csv_import.py path/to/vesperin
"""

import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zipfile

import failure_report

TABLE = "urn:oasis:names:tc:opendocument:xmlns:table:1.0"
OFFICE = "urn:oasis:names:tc:opendocument:xmlns:office:1.0"
NUMBERS = {"utc_offset_hours", "moon_illuminated_percent", "moon_free_dark_minutes", "usable_moonlit_minutes",
           "sky_brightness_mid_dark", "longitude", "latitude", "extinction", "dark_sky", "moon_brightening"}
TEXTS = {"site", "twilight", "tz", "moon_avoidance"}
# A Berlin spring with the clocks' change, and a night with two moonrises.
RUNS = [["--lon", "13.4", "--lat", "52.5", "--tz", "Europe/Berlin", "--name", "Berlin, DE", "--start", "2024-03-20",
         "--nights", "30", "--moon-avoidance", "15,6"]]


# Names a spreadsheet would take for formulas.
FORMULA_NAMES = ['=HYPERLINK("http://example.com","Click")', "=cmd|' /C calc'!A0", "+1+2", "-2+3", "@SUM(1+1)"]


def cells(row):
    out = []
    for cell in row.findall("{%s}table-cell" % TABLE):
        repeat = min(int(cell.get("{%s}number-columns-repeated" % TABLE, "1")), 64)
        out += [(cell.get("{%s}value-type" % OFFICE), "".join(cell.itertext()))] * repeat
    return out


def imported(office, work, names):
    """The rows of each CSV file, imported, with the cells' formulas."""
    subprocess.run([office, "-env:UserInstallation=file://" + work + "/profile", "--headless",
                    "--convert-to", "ods", "--infilter=CSV:44,34,76,1", "--outdir", work] +
                   [os.path.join(work, name) for name in names], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=120)
    tables = {}
    for name in names:
        content = zipfile.ZipFile(os.path.join(work, name[:-len(".CSV")] + ".ods")).read("content.xml")
        tables[name] = ET.fromstring(content).findall(".//{%s}table-row" % TABLE)
    return tables


def formula_names(office):
    failures = []
    for name in FORMULA_NAMES:
        with tempfile.TemporaryDirectory() as work:
            subprocess.run([sys.argv[1], "plan", "--dir", work, "--csv", "--lon", "10", "--lat", "50", "--zone",
                            "1", "--start", "2021-01-01", "--nights", "5", "--name", name, "--ra", "10", "--dec",
                            "20", "--target-name", name], check=True, stdout=subprocess.DEVNULL)
            tables = imported(office, work, ["PLAN.CSV", "PLAN-TARGETS.CSV"])
        for file, rows in tables.items():
            headings = [text for _, text in cells(rows[0])]
            for row in rows[1:]:
                for cell in row.findall("{%s}table-cell" % TABLE):
                    if cell.get("{%s}formula" % TABLE):
                        failures.append("%s: %r made the formula %s" % (file, name, cell.get("{%s}formula" % TABLE)))
                for heading, (kind, text) in zip(headings, cells(row)):
                    if heading in ("site", "target") and (kind != "string" or not text.startswith("'")):
                        failures.append("%s: %s %r read as %s %r" % (file, heading, name, kind, text))
    return failures


def main():
    office = shutil.which("soffice") or shutil.which("libreoffice")
    if not office:
        print("LibreOffice is not installed: skipped")
        return 77
    failures = []
    for options in RUNS:
        with tempfile.TemporaryDirectory() as work:
            subprocess.run([sys.argv[1], "plan", "--dir", work, "--csv"] + options, check=True,
                           stdout=subprocess.DEVNULL)
            subprocess.run([office, "-env:UserInstallation=file://" + work + "/profile", "--headless",
                            "--convert-to", "ods", "--infilter=CSV:44,34,76,1", "--outdir", work,
                            os.path.join(work, "PLAN.CSV")], check=True, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=120)
            content = zipfile.ZipFile(os.path.join(work, "PLAN.ods")).read("content.xml")
        rows = ET.fromstring(content).findall(".//{%s}table-row" % TABLE)
        headings = [text for _, text in cells(rows[0])]
        for row in rows[1:]:
            for heading, (kind, text) in zip(headings, cells(row)):
                if not text:
                    continue
                want = "float" if heading in NUMBERS else "string" if heading in TEXTS else \
                    None if heading in ("all_night", "clocks_change") else "date"
                if want and kind != want:
                    failures.append("%s %r read as %s, not %s" % (heading, text, kind, want))
    failures += formula_names(office)
    return failure_report.report(failures, 20)


if __name__ == "__main__":
    sys.exit(main())
