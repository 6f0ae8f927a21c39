#!/bin/sh
# Every man page formats without a warning from groff (all warnings on) or
# from man, and names its program's options.
#     check_man_pages.sh page.1...
set -u
failed=0
for page in "$@"; do
    warnings=$(groff -z -man -ww "$page" 2>&1)
    if [ -n "$warnings" ]; then
        echo "$page: groff: $warnings"
        failed=1
    fi
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
        echo "$page: man: $warnings"
        failed=1
    fi
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES "EXIT STATUS"; do
        grep -q "^\.SH $section\$" "$page" || { echo "$page: no $section section"; failed=1; }
    done
    for option in '\\-\\-help' '\\-\\-version'; do
        grep -q -- "$option" "$page" || { echo "$page: $option not named"; failed=1; }
    done
done
exit $failed
