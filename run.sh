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
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs" --target moonrise sunrise nightplan vesperin >/dev/null
mkdir -p observing
cd observing
if [ "$#" -eq 0 ]; then
  set -- --lon -105 --lat 39.7 --tz America/Denver --name "Example site"
fi
exec ../build/bin/vesperin plan "$@"
