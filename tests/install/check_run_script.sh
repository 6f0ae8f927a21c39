#!/bin/sh
# run.sh's last line on standard error names the folder and the files the
# plan wrote there: observing/ or the --dir given, only after a plan. The
# script runs from a copy beside the real vesperin, its build and package
# steps stood in for.
#     check_run_script.sh SOURCE_DIR BIN_DIR
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$1/run.sh" "$work/"
mkdir -p "$work/.ci" "$work/build/bin" "$work/stub" "$work/observing/elsewhere"
printf 'vesperin_ensure_packages() { :; }\n' >"$work/.ci/packages.sh"
ln -s "$2/vesperin" "$work/build/bin/vesperin"
printf '#!/bin/sh\nexit 0\n' >"$work/stub/cmake"
chmod +x "$work/stub/cmake"
failed=0
site="--lon 13.4 --lat 52.5 --tz Europe/Berlin --start 2024-10-24 --nights 5"
check() {  # expected last line, then run.sh's arguments
    expected=$1
    shift
    status=0
    PATH="$work/stub:$PATH" sh "$work/run.sh" "$@" >"$work/out" 2>"$work/err" || status=$?
    last=$(tail -n 1 "$work/err")
    if [ "$last" != "$expected" ]; then
        echo "run.sh $*: exit $status, last line on standard error:"
        echo "  $last"
        echo "not:"
        echo "  $expected"
        failed=1
    fi
}
# shellcheck disable=SC2086
check "The plan's files, in $work/observing: INITAL.DAT MOON.DAT SUN.DAT PLAN.TXT PLAN.SVG" $site
# shellcheck disable=SC2086
check "The plan's files, in $work/observing/elsewhere: INITAL.DAT MOON.DAT SUN.DAT PLAN.TXT PLAN.SVG PLAN.CSV PLAN.ICS" \
    $site --csv --ics --dir elsewhere
# shellcheck disable=SC2086
check "The plan's files, in $work/observing/elsewhere: INITAL.DAT MOON.DAT SUN.DAT PLAN.TXT PLAN.SVG PLAN.CSV PLAN-TARGETS.CSV" \
    $site --csv --target M31 --dir=elsewhere
# A refused plan writes nothing and names no files.
check "Usage: vesperin plan [OPTIONS]; see vesperin plan --help" --nights 4
exit $failed
