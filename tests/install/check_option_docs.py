#!/usr/bin/env python3
"""The options' one source is each program's own --help: every option it
lists is in the program's man page and in the README, with the default its
help gives, and neither names an option that no program takes.

    check_option_docs.py BIN_DIR SOURCE_DIR
"""

import os
import re
import subprocess
import sys

# The failure report the end-to-end checks share.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "end_to_end"))
import failure_report  # noqa: E402

# The command lines whose --help is read, and the man page of each.
COMMANDS = [
    (["moonrise"], "moonrise.1"),
    (["sunrise"], "sunrise.1"),
    (["nightplan"], "nightplan.1"),
    (["vesperin"], "vesperin.1"),
    (["vesperin", "plan"], "vesperin.1"),
    (["vesperin", "best"], "vesperin.1"),
    (["vesperin", "places"], "vesperin.1"),
    (["vesperin", "targets"], "vesperin.1"),
]
OPTION = re.compile(r"--[a-z][a-z-]*[a-z]")


def help_options(bin_dir, command):
    """The long options of the Options: block of --help, as "--name", each
    with the default its text gives ("0.172"), or None."""
    result = subprocess.run([os.path.join(bin_dir, command[0])] + command[1:] + ["--help"], capture_output=True,
                            text=True, stdin=subprocess.DEVNULL, check=True)
    options, texts, block = [], {}, False
    for line in result.stdout.splitlines():
        if line == "Options:":
            block = True
        elif block and not line.strip():
            break
        elif block and line.startswith("  -"):
            names = [name for name in line.split()[0].split(",") if name.startswith("--")]
            options += names
            texts[names[-1]] = line
        elif block and options:
            texts[options[-1]] += " " + line.strip()
    defaults = {}
    for option in options:
        found = re.search(r"default: ([0-9.]+|[a-z0-9]+)\b", texts.get(option, ""))
        defaults[option] = found.group(1) if found and found.group(1) != "the" else None
    return [(option, defaults[option]) for option in options]


def page_entry(page, option):
    """The text of the man page's entry of an option: from its .TP tag to the
    next; None when the page has none of its own, or it refers elsewhere."""
    for entry in page.split("\n.TP\n")[1:]:
        tag = entry.split("\n")[0]
        if re.search(re.escape(option) + r"(?![a-z-])", tag):
            return None if "As for" in entry else entry
    return None


def readme_row(readme, option):
    """The README's table row of an option, or None."""
    for line in readme.splitlines():
        if line.startswith("| `" + option + " ") or line.startswith("| `" + option + "`"):
            return line
    return None


def main():
    bin_dir, source = sys.argv[1], sys.argv[2]
    with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    pages = {}
    failures = []
    taken = set()
    for command, page in COMMANDS:
        if page not in pages:
            with open(os.path.join(source, "man", page), encoding="utf-8") as f:
                pages[page] = f.read().replace("\\-", "-")
        options = help_options(bin_dir, command)
        if not options:
            failures.append("%s --help lists no options" % " ".join(command))
        for option, default in options:
            # The default as --help gives it, where the others describe the option.
            for where, text in (("man/" + page, page_entry(pages[page], option)),
                                ("README.md", readme_row(readme, option))):
                if default and text is not None and default not in text:
                    failures.append("%s: %s's default %s is not in %s" % (" ".join(command), option, default, where))
            taken.add(option)
            if not re.search(re.escape(option) + r"(?![a-z-])", pages[page]):
                failures.append("%s: %s is not in man/%s" % (" ".join(command), option, page))
            if not re.search(re.escape(option) + r"(?![a-z-])", readme):
                failures.append("%s: %s is not in README.md" % (" ".join(command), option))
    for page, text in sorted(pages.items()):
        for option in sorted(set(OPTION.findall(text)) - taken):
            failures.append("man/%s names %s, which no program takes" % (page, option))
    # The build's own commands (cmake, cpack) have options of their own.
    ours = "\n".join(line for line in readme.splitlines() if "cmake" not in line)
    for option in sorted(set(OPTION.findall(ours)) - taken):
        failures.append("README.md names %s, which no program takes" % option)
    return failure_report.report(failures)


if __name__ == "__main__":
    sys.exit(main())
