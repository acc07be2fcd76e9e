#!/usr/bin/env bash
# Sets up the machine (scripts/setup.sh), configures and builds into build/, and installs the
# server function library into Firebird's UDF folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"
if [ -f "$BUILD_DIR/udf/bovaro_udf.so" ]; then
    bash scripts/setup.sh --udf "$BUILD_DIR/udf/bovaro_udf.so"
fi
