#!/usr/bin/env python3
"""Checks that every include of the production folders goes down the house:
each folder may include its own headers and those of the floors it may use.
The build's include paths refuse most wrong-way includes already; this check
also reads headers that no source of their own library includes.

    check_includes.py path/to/source/tree
"""

import pathlib
import re
import sys

# Folder -> the folders it may include besides itself.
ALLOWED = {
    "astro": set(),
    "files": {"astro"},
    "console": {"files"},
    "moon": {"astro"},
    "sun": {"astro"},
    "ephemeris": {"astro"},
    "setup": {"console", "files", "astro"},
    "runs": {"moon", "sun", "files", "astro"},
    "civil": {"files", "astro"},
    "moonlight": {"astro"},
    "targets": {"files", "astro"},
    "nights": {"targets", "civil", "moonlight", "ephemeris", "files", "astro"},
    "outputs": {"nights", "civil", "ephemeris", "files", "astro"},
    "places": {"civil", "files"},
    "planning": {"outputs", "targets", "places", "nights", "civil", "runs", "ephemeris", "console", "files", "astro"},
    "tools": {"planning", "outputs", "targets", "places", "nights", "civil", "setup", "runs", "ephemeris", "moon", "sun",
              "console", "files", "astro"},
    "testing": {"console", "files", "astro"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')


def main() -> int:
    root = pathlib.Path(sys.argv[1])
    wrong = []
    for folder, allowed in ALLOWED.items():
        for path in sorted((root / folder).glob("*.[ch]*")):
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                match = INCLUDE.match(line)
                if match and match.group(1) != folder and match.group(1) not in allowed:
                    wrong.append(f"{path.relative_to(root)}:{number}: {folder}/ may not include {match.group(1)}/")
    for line in wrong:
        print(line)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
