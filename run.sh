#!/bin/sh
# The main job: builds the programs and makes a night plan in ./observing.
# With no arguments, vesperin plan for an example site (105 W, 39.7 N, the
# civil time of Denver) from tonight; with arguments, vesperin plan with
# them. The interactive path (moonrise, sunrise, nightplan) is in README.md.
set -eu
cd "$(dirname "$0")"
. .ci/packages.sh
vesperin_ensure_packages
jobs=$(nproc 2>/dev/null || echo 2)

# The build reports on standard error in two short lines (the first build
# takes minutes, later ones seconds); its whole output is kept in build/ and
# shown in part when it fails. Standard output is the plan's.
mkdir -p build
printf 'Configuring build/ ... ' >&2
if ! cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >build/run-configure.log 2>&1; then
    echo "failed:" >&2
    cat build/run-configure.log >&2
    exit 1
fi
echo "done" >&2

# Make's "[ NN%]" lines, shown as one line of steps of about a tenth.
show_progress() {
    shown=-100
    printf 'Building moonrise, sunrise, nightplan and vesperin:' >&2
    while IFS= read -r line; do
        case $line in
            "["*"%]"*)
                percent=${line#"["}
                percent=${percent%%"%]"*}
                percent=${percent##* }
                case $percent in *[!0-9]*|"") continue ;; esac
                if [ "$percent" -ge $((shown + 10)) ] || { [ "$percent" -eq 100 ] && [ "$shown" -ne 100 ]; }; then
                    printf ' %s%%' "$percent" >&2
                    shown=$percent
                fi
                ;;
        esac
    done
    echo >&2
}
log=build/run-build.log
rm -f build/run-build.failed
# The pipe would hide the build's exit status: it is kept in a file.
{ cmake --build build -j"$jobs" --target moonrise sunrise nightplan vesperin 2>&1 ||
    echo "$?" >build/run-build.failed; } | tee "$log" | show_progress
if [ -f build/run-build.failed ]; then
    status=$(cat build/run-build.failed)
    rm -f build/run-build.failed
    # The compiler's messages without the progress lines, the last of them.
    grep -v '^\[ *[0-9]*%\]' "$log" | tail -n 40 >&2
    echo "The build failed (exit status $status); its whole output is in $log." >&2
    exit "$status"
fi

mkdir -p observing
cd observing
if [ "$#" -eq 0 ]; then
  set -- --lon -105 --lat 39.7 --tz America/Denver --name "Example site"
fi
status=0
../build/bin/vesperin plan "$@" || status=$?
# The last line on standard error says where the plan's files went: the
# folder (observing/, or the --dir given, from it) and the files there.
folder=.
previous=
for argument in "$@"; do
    case $argument in -h|--help|--version) exit "$status" ;; --dir=*) folder=${argument#--dir=} ;; esac
    if [ "$previous" = --dir ]; then folder=$argument; fi
    previous=$argument
done
if [ "$status" -eq 0 ]; then
    files=
    for name in INITAL.DAT MOON.DAT SUN.DAT PLAN.TXT PLAN.SVG PLAN.CSV PLAN-TARGETS.CSV PLAN.ICS PLAN.PDF; do
        if [ -f "$folder/$name" ]; then files="$files $name"; fi
    done
    echo "The plan's files, in $(cd "$folder" && pwd):$files" >&2
fi
exit "$status"
