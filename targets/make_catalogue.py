#!/usr/bin/env python3
"""Makes targets/data/catalogue.tsv, the catalogue the programs read, from
OpenNGC as Debian's kstars-data ships it (an SQLite file).

    python3 targets/make_catalogue.py [OpenNGC.kscat [catalogue.tsv]]

Defaults: /usr/share/kstars/OpenNGC.kscat, and data/catalogue.tsv beside
this script. Every object of the source's table is kept, one a line, in a
fixed order (Messier numbers, then NGC, then IC), so that the same source
always gives the same bytes.
"""

import pathlib
import re
import sqlite3
import subprocess
import sys

DEFAULT_SOURCE = "/usr/share/kstars/OpenNGC.kscat"
DEFAULT_OUTPUT = pathlib.Path(__file__).resolve().parent / "data" / "catalogue.tsv"

# The source's type codes as words. Derived from the file itself by listing,
# for each code, the objects that carry it and their common names
# (SELECT name, long_name, magnitude FROM cat WHERE type = ? ORDER BY magnitude):
#   8   M 31 Andromeda Galaxy, M 33, M 51 Whirlpool Galaxy, M 81, M 104 Sombrero Galaxy
#   3   M 45 Pleiades, M 44 Beehive, M 7, NGC 869 h Persei Cluster, NGC 3532 Wishing Well Cluster
#   4   M 13 Hercules Globular Cluster, NGC 5139 Omega Centauri, NGC 104 47 Tuc Cluster, M 15
#   5   M 42 Orion Nebula, M 8 Lagoon Nebula, M 20 Trifid Nebula, NGC 7000 North America Nebula,
#       IC 434 Flame Nebula; also NGC 2264 Christmas Tree Cluster (a cluster in its nebula)
#   6   M 57 Ring Nebula, M 27 Dumbbell Nebula, NGC 7293 Helix Nebula, NGC 6543 Cat's Eye Nebula
#   7   M 1 (NGC 1952), NGC 6960 Veil Nebula, IC 443
#   13  M 24 Small Sgr Star Cloud, NGC 206 (within M 31's disk, 0.6 degrees from its centre), and
#       19 of the 60 in the Large Magellanic Cloud's field (NGC 1968, 2050, 2055): groups of
#       stars that are no clusters
#   14  IC 700, IC 1015, NGC 745, NGC 6845: each has its member galaxies in the file beside it
#       (IC 700 NED01 to NED04, type 8, within half an arcminute)
#   17  M 40 Winnecke 4, NGC 2542, IC 104; 245 of its 246 objects have no size: double and
#       multiple stars
#   0   NGC 1990 Alnilam, IC 1318 gam Cyg, NGC 7114 Schmidt's Nova Cygni: single stars
#   255 M 73 (NGC 6994) and 1086 others, 657 of them within 10 arcseconds of another entry:
#       duplicates, lost objects and the rest
# A code not in this table stops the script, so that nothing is relabelled silently.
TYPE_WORDS = {
    0: "star",
    3: "open cluster",
    4: "globular cluster",
    5: "nebula",
    6: "planetary nebula",
    7: "supernova remnant",
    8: "galaxy",
    13: "star group",
    14: "galaxy group",
    17: "double star",
    255: "other",
}

# The source names 109 Messier objects; M 102 it gives only among the cross
# identifiers of NGC 5866. M 102 is commonly taken as NGC 5866, and so it is
# here: that entry is listed as M 102, with NGC 5866 among its other names.
M102_AS = "NGC 5866"

# Cross identifiers of the long names: Messier, NGC and IC numbers, and the
# galaxy catalogues PGC and UGC ("UGC A 366" too). The rest are common names.
CROSS_ID = re.compile(r"^(M|NGC|IC|PGC|UGC) [A-Z0-9 ]+$")
NAME = re.compile(r"^(M|NGC|IC) ([0-9]+)(.*)$")
PREFIX_ORDER = {"M": 0, "NGC": 1, "IC": 2}
CATALOGUE_ORDER = ["M", "NGC", "IC", "PGC", "UGC"]


def order_key(name):
    """M 1 ... M 110, then NGC and IC by number, suffixes ("A", " NED01") after."""
    match = NAME.match(name)
    if not match:
        raise SystemExit(f"unexpected name {name!r}")
    return PREFIX_ORDER[match.group(1)], int(match.group(2)), match.group(3)


def degrees_text(value):
    return f"{value:.6f}"


def magnitude_text(value):
    # The source's own digits (one or two decimals), not a float's tail.
    return "" if value is None else repr(float(value))


def size_text(value):
    # Arcminutes or degrees with the source's own digits; empty where none.
    return "" if value is None else repr(float(value))


def package_version():
    try:
        return subprocess.run(["dpkg-query", "-W", "-f", "${Version}", "kstars-data"], capture_output=True,
                              text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "unknown (not installed from a Debian package)"


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_SOURCE
    output = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else DEFAULT_OUTPUT
    db = sqlite3.connect(f"file:{source}?mode=ro", uri=True)
    catalogs = db.execute("SELECT name, author, source, version, license, maintainer, timestamp FROM catalogs")
    catalogs = catalogs.fetchall()
    if len(catalogs) != 1 or catalogs[0][0] != "OpenNGC":
        raise SystemExit(f"{source}: expected the one catalogue OpenNGC, found {catalogs}")
    name, author, link, version, licence, maintainer, timestamp = catalogs[0]
    release = re.search(r"href='([^']*)'", link or "")
    release = release.group(1) if release else link

    entries = []
    for code, ra, dec, magnitude, primary, long_name, major, minor, angle in db.execute(
            "SELECT type, ra, dec, magnitude, name, long_name, major_axis, minor_axis, position_angle FROM cat"):
        if code not in TYPE_WORDS:
            raise SystemExit(f"{primary}: type code {code} is not in TYPE_WORDS")
        if not (0 <= ra < 360 and -90 <= dec <= 90):
            raise SystemExit(f"{primary}: position {ra} {dec} out of range")
        if any(value is not None and not value >= 0 for value in (major, minor, angle)) or \
                (angle is not None and angle > 360) or (major is None and minor is not None):
            raise SystemExit(f"{primary}: size {major} x {minor} at {angle} degrees out of range")
        others, common = [], []
        for part in (long_name or "").split(","):
            part = part.strip()
            if part:
                (others if CROSS_ID.match(part) else common).append(part)
        others.sort(key=lambda other: CATALOGUE_ORDER.index(other.split(" ")[0]))
        if primary == M102_AS:
            if "M 102" not in others:
                raise SystemExit(f"{M102_AS} no longer holds M 102 among its cross identifiers")
            others.remove("M 102")
            others.insert(0, primary)
            primary = "M 102"
        for text in [primary] + others + common:
            if "\t" in text or "\n" in text or "," in text:
                raise SystemExit(f"{primary}: a name holds a tab, line end or comma: {text!r}")
        entries.append((order_key(primary), primary, others, common, TYPE_WORDS[code], magnitude, ra, dec,
                        (major, minor, angle)))
    entries.sort(key=lambda entry: entry[0])
    # The listing's order, once here so that no reader sorts: Messier objects
    # first, then by magnitude (brightest first, none last), equals by name.
    entries.sort(key=lambda entry: (not entry[1].startswith("M "), entry[5] is None,
                                    0 if entry[5] is None else float(magnitude_text(entry[5]))))

    keys = [re.sub(r"\s", "", entry[1]).lower() for entry in entries]
    if len(set(keys)) != len(keys):
        raise SystemExit("two objects share a name")
    messier = [entry[1] for entry in entries if entry[1].startswith("M ")]
    if sorted(messier, key=lambda name: int(name[2:])) != [f"M {n}" for n in range(1, 111)]:
        raise SystemExit(f"the Messier objects are not M 1 to M 110: {len(messier)} found")

    lines = [
        "# Vesperin's catalogue of deep-sky objects, made from OpenNGC as Debian's kstars-data ships it.",
        f"# Source: {name} by {author},",
        f"#   {release};",
        f"#   converted to SQLite by {maintainer} ({timestamp}, catalogue version {version});",
        f"#   read from {DEFAULT_SOURCE}, Debian package kstars-data {package_version()}.",
        f"# Licence: {licence} (https://creativecommons.org/licenses/by-sa/4.0/), as the source's;",
        "#   this file, a work made from it, is shared under the same licence.",
        "# Made by: python3 targets/make_catalogue.py (do not edit by hand; run it again instead).",
        "# Kept: every object of the source's table cat, duplicates and lost objects among them (type other),",
        "#   with its name, cross identifiers, common names, type, magnitude, J2000 place and size (its",
        "#   major and minor axis and position angle). The source holds one magnitude an object (no B",
        "#   and V apart, no surface brightness) and no flux. M 102 is NGC 5866 (the source gives it only",
        "#   as a cross identifier of NGC 5866; the identification commonly taken).",
        "# Order: Messier objects first, then by magnitude (brightest first, none last), then by name.",
        "# Columns, tab-separated: name; other names (Messier, NGC, IC, PGC, UGC), comma-separated;",
        "#   common names, comma-separated; type; magnitude as the source gives it, empty where none;",
        "#   right ascension and declination, J2000, degrees; major and minor axis, arcminutes, and",
        "#   position angle, degrees from north through east, each as the source gives it, empty where none.",
        f"# objects: {len(entries)}",
        f"# messier: {len(messier)}",
    ]
    for _, primary, others, common, word, magnitude, ra, dec, size in entries:
        lines.append("\t".join([primary, ", ".join(others), ", ".join(common), word, magnitude_text(magnitude),
                                degrees_text(ra), degrees_text(dec)] + [size_text(value) for value in size]))
    output.parent.mkdir(parents=True, exist_ok=True)
    output.write_text("\n".join(lines) + "\n", encoding="utf-8")
    print(f"{output}: {len(entries)} objects, {len(messier)} Messier objects")
    return 0


if __name__ == "__main__":
    sys.exit(main())
