#!/bin/sh
# Installs the build into a temporary prefix and runs what was installed:
# the four programs in bin/, a gzipped man page for each in share/man/man1/,
# the catalogue and its source in share/vesperin/, the installed vesperin
# answering --help and making a plan, and the installed nightplan making
# that plan in a named zone.
#     check_install.sh path/to/build
set -eu
build=$1
source=$(cd "$(dirname "$0")/../.." && pwd)
prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for program in moonrise sunrise nightplan vesperin; do
    test -x "$prefix/bin/$program" || { echo "no bin/$program"; exit 1; }
    test -f "$prefix/share/man/man1/$program.1.gz" || { echo "no share/man/man1/$program.1.gz"; exit 1; }
    MANPATH="$prefix/share/man" man -w "$program" | grep -q "^$prefix/" || { echo "man does not find $program"; exit 1; }
done
cmp -s "$prefix/share/vesperin/catalogue.tsv" "$source/targets/data/catalogue.tsv" ||
    { echo "share/vesperin/catalogue.tsv is not the committed catalogue"; exit 1; }
test -s "$prefix/share/vesperin/SOURCE" || { echo "no share/vesperin/SOURCE"; exit 1; }
help=$("$prefix/bin/vesperin" --help)
echo "$help" | grep -q "Usage: vesperin" || { echo "installed vesperin --help: $help"; exit 1; }
"$prefix/bin/vesperin" plan --help | grep -q -- "--nights" || { echo "installed vesperin plan --help lacks --nights"; exit 1; }
"$prefix/bin/vesperin" plan --dir "$work" --lon -100 --lat 40 --zone -7 --start 1990-01-01 --nights 5 >/dev/null
for file in INITAL.DAT MOON.DAT SUN.DAT PLAN.TXT PLAN.SVG; do
    test -s "$work/$file" || { echo "installed vesperin plan wrote no $file"; exit 1; }
done
# The installed nightplan makes a plan in a named zone.
(cd "$work" && "$prefix/bin/nightplan" --tz America/Denver >/dev/null)
grep -q "civil time of America/Denver: UT-7 (MST)" "$work/PLAN.TXT" || { echo "installed nightplan --tz: no zone in PLAN.TXT"; exit 1; }
echo "installed and ran from $prefix"
