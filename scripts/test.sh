#!/usr/bin/env bash
# Sets everything up, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
# The test programs are built in batches of files: about half the compile time of a clean build.
bash scripts/build.sh -DBOVARO_UNITY_TESTS=ON
cd "${BUILD_DIR:-build}"
ctest --output-on-failure -j "$(nproc)" --timeout 600
