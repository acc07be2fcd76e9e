#!/usr/bin/env bash
# Builds with AddressSanitizer and UBSan into a folder of its own and runs every test there.
# The packages must be installed (scripts/setup.sh). The instrumented server library stays in the
# build's own engine root; the SQL tests of the server functions skip (isql-fb cannot load it).
#   SANITIZE_DIR=build-sanitize JOBS=4 scripts/test-sanitize.sh [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
DIR=${SANITIZE_DIR:-build-sanitize}
JOBS=${JOBS:-$(nproc)}
cmake -S . -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBOVARO_SANITIZE=ON \
    -DBOVARO_UNITY_TESTS=ON >/dev/null
cmake --build "$DIR" -j "$JOBS"
ctest --test-dir "$DIR" --output-on-failure -j "$JOBS" --timeout 1200 "$@"
