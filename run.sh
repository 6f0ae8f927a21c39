#!/bin/sh
# Builds the programs and runs a whole plan in ./observing: moonrise asks for
# the site, the first date and the number of days; sunrise and nightplan follow.
set -eu
cd "$(dirname "$0")"
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs" --target moonrise sunrise nightplan >/dev/null
mkdir -p observing
cd observing
../build/bin/moonrise
../build/bin/sunrise
../build/bin/nightplan
