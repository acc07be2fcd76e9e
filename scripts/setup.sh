#!/usr/bin/env bash
# Installs everything HV Bovaro needs to build, run and test on Debian 12, and prepares Firebird.
# Safe to run again. Needs root (or sudo).
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PACKAGES=(
    build-essential cmake ninja-build ccache pkg-config git
    qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev
    qt6-translations-l10n
    firebird3.0-server-core firebird3.0-utils libfbclient2 firebird-dev libib-util
    libzip-dev zipcmp zipmerge ziptool unzip zip
    libcurl4-openssl-dev libqrencode-dev libxlsxwriter-dev
    fonts-liberation2 fonts-dejavu-core
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth poppler-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Firebird: only its own UDF folder may hold server functions.
FBCONF=/etc/firebird/3.0/firebird.conf
if [ -f "$FBCONF" ]; then
    if ! grep -q -E '^[[:space:]]*UdfAccess[[:space:]]*=[[:space:]]*Restrict[[:space:]]+UDF' "$FBCONF"; then
        $SUDO sed -i -E '/^[[:space:]]*UdfAccess[[:space:]]*=/d' "$FBCONF"
        echo 'UdfAccess = Restrict UDF' | $SUDO tee -a "$FBCONF" >/dev/null
    fi
    # Without this the engine installs and removes its signal handlers around every server
    # function call (17 system calls), which makes a function in a list ten times slower than
    # the list itself. The price: an engine fault or a crash inside a server function ends the
    # process (with a core dump) instead of raising an error.
    if ! grep -q -E '^[[:space:]]*BugcheckAbort[[:space:]]*=[[:space:]]*1' "$FBCONF"; then
        $SUDO sed -i -E '/^[[:space:]]*BugcheckAbort[[:space:]]*=/d' "$FBCONF"
        echo 'BugcheckAbort = 1' | $SUDO tee -a "$FBCONF" >/dev/null
    fi
fi

# --udf FILE: install the built server function library into Firebird's own UDF folder.
if [ "${1:-}" = "--udf" ]; then
    UDF_DIR=$(dirname "$(readlink -f /usr/lib/x86_64-linux-gnu/firebird/3.0/UDF/ib_udf.so 2>/dev/null \
              || echo /usr/lib/x86_64-linux-gnu/firebird/3.0/UDF/x)")
    if [ ! -f "${2:-}" ]; then
        echo "setup.sh --udf: library '${2:-}' not found (build first)" >&2
        exit 1
    fi
    if nm -D "$2" 2>/dev/null | grep -q '__asan_'; then
        echo "setup.sh --udf: '$2' is a sanitizer build; it never goes into the shared UDF folder" >&2
        exit 1
    fi
    # install rewrites an existing file in place, which crashes a server that has the library
    # loaded: copy beside it and rename over it instead.
    $SUDO install -m 0755 "$2" "$UDF_DIR/.bovaro_udf.so.new"
    $SUDO mv -f "$UDF_DIR/.bovaro_udf.so.new" "$UDF_DIR/bovaro_udf.so"
fi
