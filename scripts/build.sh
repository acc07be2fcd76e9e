#!/usr/bin/env bash
# Sets up the machine (scripts/setup.sh) and configures and builds into build/. The build folder
# is self-contained: the program and each test folder get their own Firebird root.
# Extra arguments go to cmake's configure step (scripts/test.sh switches on the batched test build).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"
