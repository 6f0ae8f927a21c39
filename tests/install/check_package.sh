#!/bin/sh
# Builds the Debian package in build-package/ (the "package" preset of
# CMakePresets.json: the programs alone, Release) and checks what a Debian
# user gets: lintian finds no error or warning; the package holds the four
# programs stripped, their man pages gzipped as Debian wants, the copyright
# and the changelog of its own version, and nothing else; its checksums hold;
# its depends came from shlibdeps; and the packaged vesperin writes the
# golden files of tests/end_to_end byte for byte (Release and the hardening
# flags must not move a digit).
#     tests/install/check_package.sh
# Slow (a build of its own): .ci/run calls it once, after ./test.sh.
set -eu
cd "$(dirname "$0")/../.."
build=build-package
jobs=$(nproc 2>/dev/null || echo 2)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "check_package: $*" >&2; failed=1; }

# Each step's output goes to a log, shown only when the step fails.
step() {
    log=$work/step.log
    if ! "$@" >"$log" 2>&1; then
        cat "$log" >&2
        echo "check_package: failed: $*" >&2
        exit 1
    fi
}
step cmake --preset package
step cmake --build --preset package -j"$jobs"
rm -f "$build"/vesperin_*.deb
step cpack --preset package
set -- "$build"/vesperin_*.deb
[ "$#" -eq 1 ] && [ -f "$1" ] || { echo "check_package: not one package in $build: $*" >&2; exit 1; }
deb=$1

# lintian as Debian runs it on an upload; overridden tags are ones the
# package carries on purpose (packaging/lintian-overrides).
if ! lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1; then
    fail "lintian:"
    cat "$work/lintian" >&2
fi
grep -E '^[EW]: ' "$work/lintian" >&2 && fail "lintian reports the lines above"

field() { dpkg-deb --field "$deb" "$1"; }
version=$(field Version)
case $(field Maintainer) in
    *localhost*|"") fail "maintainer: $(field Maintainer)" ;;
esac
[ "$(field Section)" = science ] || fail "section: $(field Section)"
[ "$(field Priority)" = optional ] || fail "priority: $(field Priority)"
# shlibdeps names the C library and ERFA; tzdata is named by hand.
for needed in tzdata libc6 liberfa1 libstdc++6; do
    field Depends | tr ',' '\n' | grep -q "^ *$needed\( \|$\)" || fail "Depends lacks $needed: $(field Depends)"
done
# A long description below the summary line.
[ "$(field Description | wc -l)" -ge 4 ] || fail "no long description"

root=$work/root
dpkg-deb --extract "$deb" "$root"
dpkg-deb --control "$deb" "$work/control"
(cd "$root" && md5sum --check --quiet "$work/control/md5sums") || fail "md5sums do not match the files"

# Nothing outside the programs, their pages and the package's doc.
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./||' | while read -r path; do
    case $path in
        usr/|usr/bin/|usr/bin/*|usr/share/|usr/share/man/|usr/share/man/man1/|usr/share/man/man1/*.1.gz) ;;
        usr/share/vesperin/|usr/share/vesperin/catalogue.tsv|usr/share/vesperin/SOURCE) ;;
        usr/share/doc/|usr/share/doc/vesperin/|usr/share/doc/vesperin/copyright|usr/share/doc/vesperin/changelog.gz) ;;
        usr/share/lintian/|usr/share/lintian/overrides/|usr/share/lintian/overrides/vesperin) ;;
        *) echo "$path" ;;
    esac
done >"$work/stray"
[ -s "$work/stray" ] && fail "files a Debian user does not expect: $(cat "$work/stray")"

# gzip -9n: magic, deflate, no flags (no name), no time, "maximum" in XFL.
gzipped_as_debian_wants() {
    [ "$(od -An -tx1 -N9 "$1" | tr -d ' \n')" = 1f8b08000000000002 ] && gzip -t "$1"
}
for program in moonrise sunrise nightplan vesperin; do
    binary=$root/usr/bin/$program
    if [ ! -x "$binary" ]; then
        fail "no usr/bin/$program"
        continue
    fi
    # Stripped: no symbol table, no debug sections, no .comment.
    sections=$(readelf --section-headers --wide "$binary" | grep -o -E '\.(symtab|debug_[a-z_]+|comment)' | sort -u | tr '\n' ' ')
    [ -z "$sections" ] || fail "usr/bin/$program is not stripped: $sections"
    "$binary" --version | grep -q -F "$version" || fail "usr/bin/$program --version does not say $version"
    page=$root/usr/share/man/man1/$program.1.gz
    if [ ! -f "$page" ]; then
        fail "no usr/share/man/man1/$program.1.gz"
        continue
    fi
    gzipped_as_debian_wants "$page" || fail "$program.1.gz is not gzip -9n"
    gzip -dc "$page" | cmp -s - "$build/man/$program.1" || fail "$program.1.gz is not the built page"
done
test -s "$root/usr/share/doc/vesperin/copyright" || fail "no usr/share/doc/vesperin/copyright"
changelog=$root/usr/share/doc/vesperin/changelog.gz
if [ -f "$changelog" ]; then
    gzipped_as_debian_wants "$changelog" || fail "changelog.gz is not gzip -9n"
    # A new version needs its entry in packaging/changelog.
    first=$(gzip -dc "$changelog" | head -n 1)
    case $first in
        "vesperin ($version) "*) ;;
        *) fail "the changelog's latest entry is not $version: $first" ;;
    esac
else
    fail "no usr/share/doc/vesperin/changelog.gz"
fi

# The packaged program against the golden runs (the sites of GoldenPlanTest.cpp).
golden=tests/end_to_end/data/golden
while IFS='|' read -r site options; do
    eval "set -- $options"
    out=$work/plan-$site
    mkdir "$out"
    if ! "$root/usr/bin/vesperin" plan --dir "$out" --csv --cross-check --nights 399 "$@" >/dev/null 2>"$work/errors"; then
        fail "packaged vesperin plan for $site: $(cat "$work/errors")"
        continue
    fi
    for file in INITAL.DAT MOON.DAT SUN.DAT PLAN.TXT PLAN.CSV; do
        cmp -s "$out/$file" "$golden/$site/$file" || fail "packaged vesperin: $site/$file differs from the golden"
    done
done <<'EOF'
arctic|--lon 18.95 --lat 69.65 --zone 1 --name "Arctic site" --start 2024-01-01
fractional_zone|--lon 77.0 --lat 32.8 --zone 5.5 --name "Fractional zone" --start 2025-03-01
southern|--lon -70.8 --lat -30.2 --zone -4 --name "Southern site" --start 2023-06-15
EOF

[ "$failed" -eq 0 ] || exit 1
size=$(du -k "$deb" | cut -f1)
echo "check_package: $deb ($size KB, $(field Installed-Size) KB installed): lintian clean, 4 programs stripped, man pages gzipped, golden plans match"
