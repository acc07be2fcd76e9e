#!/usr/bin/env bash
# Sets everything up, builds and starts HV Bovaro (extra arguments go to the program).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec "${BUILD_DIR:-build}/app/HV_Bovaro" "$@"
