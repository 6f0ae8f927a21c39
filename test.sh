#!/bin/sh
# Builds everything and runs every test.
set -eu
cd "$(dirname "$0")"
. .ci/packages.sh
vesperin_ensure_packages
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
