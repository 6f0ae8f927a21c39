#!/usr/bin/env python3
"""Holds the house to its one declaration of floors, tests/layout/floors.txt:
every include of the production folders goes to the folder itself or to one
it may use; the build's USES in each folder's CMakeLists.txt name only such
folders; and the layout table of docs/DEVELOPING.md says the same. The
build's include paths refuse most wrong-way includes already; this check
also reads headers that no source of their own library includes.

    check_includes.py path/to/source/tree
"""

import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')
# A library of ours and the calls that give it its uses.
LIBRARY = re.compile(r"vesperin_library\(\s*(\w+)\s+FOLDER\s+(\w+)(.*?)\)", re.S)
ADDED = re.compile(r"add_library\(\s*(\w+)")
LINKED = re.compile(r"target_link_libraries\(\s*(\w+)\s+(?:PUBLIC|PRIVATE|INTERFACE)\s+([^)]*)\)")
# "| `moon/`, `sun/` | holds | astro |"
DOC_ROW = re.compile(r"^\|\s*((?:`\w+/`(?:,\s*)?)+)\s*\|.*\|\s*([^|]*?)\s*\|\s*$")


def read_floors(root):
    """The folders in order, each with the set it may use; faults of the table itself."""
    floors, faults = {}, []
    for number, line in enumerate((root / "tests/layout/floors.txt").read_text(encoding="utf-8").splitlines(), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        folder, _, uses = line.partition(":")
        folder = folder.strip()
        used = {name.strip() for name in uses.split(",") if name.strip()}
        for name in sorted(used - set(floors)):
            faults.append(f"tests/layout/floors.txt:{number}: {folder}/ uses {name}/, which is not below it")
        floors[folder] = used
    return floors, faults


def include_faults(root, floors):
    wrong = []
    for folder, allowed in floors.items():
        for path in sorted((root / folder).glob("*.[ch]*")):
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                match = INCLUDE.match(line)
                if match and match.group(1) != folder and match.group(1) not in allowed:
                    wrong.append(f"{path.relative_to(root)}:{number}: {folder}/ may not include {match.group(1)}/")
    return wrong


def build_faults(root, floors):
    """Each library of ours belongs to the folder whose CMakeLists.txt makes it."""
    owner, uses = {}, {}
    for folder in floors:
        text = (root / folder / "CMakeLists.txt").read_text(encoding="utf-8")
        text = "\n".join(line.split("#", 1)[0] for line in text.splitlines())
        for name, declared, rest in LIBRARY.findall(text):
            owner[name] = declared
            used = re.search(r"USES\s+(.*)", rest, re.S)
            uses.setdefault(name, []).extend(used.group(1).split() if used else [])
        for name in ADDED.findall(text):
            owner[name] = folder
        for name, linked in LINKED.findall(text):
            uses.setdefault(name, []).extend(linked.split())
    wrong = []
    for name, linked in sorted(uses.items()):
        if name not in owner:
            continue  # a program: its libraries are checked
        folder = owner[name]
        for library in linked:
            other = owner.get(library)
            if other is None:
                if library.startswith("vesperin_"):
                    wrong.append(f"{folder}/CMakeLists.txt: {name} uses {library}, which no floor makes")
                continue  # a library from elsewhere
            if other != folder and other not in floors[folder]:
                wrong.append(f"{folder}/CMakeLists.txt: {name} uses {library} ({other}/), not in floors.txt")
    return wrong


def document_faults(root, floors):
    seen, wrong = set(), []
    for number, line in enumerate((root / "docs/DEVELOPING.md").read_text(encoding="utf-8").splitlines(), 1):
        match = DOC_ROW.match(line)
        if not match:
            continue
        folders = re.findall(r"`(\w+)/`", match.group(1))
        said = match.group(2).strip()
        used = set() if said == "nothing" else {name.strip().strip("`/") for name in said.split(",")}
        for folder in folders:
            if folder not in floors:
                continue
            seen.add(folder)
            if used != floors[folder]:
                wrong.append(f"docs/DEVELOPING.md:{number}: {folder}/ may use {', '.join(sorted(used)) or 'nothing'}"
                             f"; floors.txt says {', '.join(sorted(floors[folder])) or 'nothing'}")
    for folder in floors:
        if folder not in seen and folder != "testing":
            wrong.append(f"docs/DEVELOPING.md: no row of the layout table for {folder}/")
    return wrong


def main() -> int:
    root = pathlib.Path(sys.argv[1])
    floors, wrong = read_floors(root)
    wrong += include_faults(root, floors) + build_faults(root, floors) + document_faults(root, floors)
    for line in wrong:
        print(line)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
