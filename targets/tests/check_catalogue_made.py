#!/usr/bin/env python3
"""Checks that the committed catalogue is what make_catalogue.py makes from
Debian's kstars-data: a file edited by hand, or a script changed without
running it again, shows here. Exit status 77 (skipped) without kstars-data,
or with another version of it than the one the file was made from.

    check_catalogue_made.py path/to/source/tree
"""

import pathlib
import re
import subprocess
import sys
import tempfile

SOURCE = pathlib.Path("/usr/share/kstars/OpenNGC.kscat")


def main() -> int:
    root = pathlib.Path(sys.argv[1])
    committed = root / "targets" / "data" / "catalogue.tsv"
    if not SOURCE.exists():
        print(f"skipped: no {SOURCE} (apt-get install kstars-data)")
        return 77
    with tempfile.TemporaryDirectory() as folder:
        made = pathlib.Path(folder) / "catalogue.tsv"
        subprocess.run([sys.executable, str(root / "targets" / "make_catalogue.py"), str(SOURCE), str(made)],
                       check=True, stdout=subprocess.DEVNULL)
        old, new = committed.read_text(encoding="utf-8"), made.read_text(encoding="utf-8")
    version = re.compile(r"Debian package kstars-data (\S+)\.")
    if version.search(old) and version.search(new) and version.search(old)[1] != version.search(new)[1]:
        print(f"skipped: made from kstars-data {version.search(old)[1]}, this machine has {version.search(new)[1]}")
        return 77
    if old == new:
        print(f"{committed} is what make_catalogue.py makes from {SOURCE}")
        return 0
    for number, (a, b) in enumerate(zip(old.splitlines(), new.splitlines()), 1):
        if a != b:
            print(f"{committed}:{number}: {a!r}\n    make_catalogue.py makes: {b!r}")
            break
    else:
        print(f"{committed} holds {len(old.splitlines())} lines, make_catalogue.py makes {len(new.splitlines())}")
    print("run python3 targets/make_catalogue.py and commit the file")
    return 1


if __name__ == "__main__":
    sys.exit(main())
