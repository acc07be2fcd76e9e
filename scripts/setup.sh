#!/usr/bin/env bash
# Installs the Debian packages HV Bovaro needs to build, run and test on Debian 12. Changes no
# Firebird setting: the program and its tests run the embedded engine on their own root folder,
# which the build makes beside them. Safe to run again. Needs root (or sudo).
#
# scripts/setup.sh --server [LIBRARY]
#   For a Firebird server that several seats reach as host:path, after the packages: installs
#   LIBRARY (default build/udf/bovaro_udf.so) into the server's own UDF folder and sets
#   UdfAccess = Restrict UDF and BugcheckAbort = 1 in the system's firebird.conf. This changes
#   every Firebird user of the machine; restart the server afterwards.
#   It also lets the farm's other seats in (RemoteBindAddress) and fixes the port of the change
#   events (RemoteAuxPort = 3051), so that both ports can pass a firewall.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PACKAGES=(
    build-essential cmake ninja-build ccache pkg-config git
    qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev
    qt6-translations-l10n
    firebird3.0-server-core firebird3.0-utils libfbclient2 firebird-dev libib-util
    firebird3.0-server
    libzip-dev zipcmp zipmerge ziptool unzip zip
    libcurl4-openssl-dev libqrencode-dev libxlsxwriter-dev libzbar-dev
    fonts-liberation2 fonts-dejavu-core
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth poppler-utils strace
    xdotool openbox x11-apps netpbm
)

case "${1:-}" in
    "") server="" ;;
    --server) server=${2:-$(dirname "$0")/../build/udf/bovaro_udf.so} ;;
    *)
        echo "usage: scripts/setup.sh [--server [LIBRARY]]" >&2
        exit 2
        ;;
esac
if [ -n "$server" ] && [ ! -f "$server" ]; then
    echo "setup.sh --server: library '$server' not found (build first)" >&2
    exit 1
fi
if [ -n "$server" ] && nm -D "$server" 2>/dev/null | grep -q '__asan_'; then
    echo "setup.sh --server: '$server' is a sanitizer build; a server never loads it" >&2
    exit 1
fi

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

[ -n "$server" ] || exit 0

# The server: the settings the program's own root holds (cmake/firebird.conf says why).
FBCONF=/etc/firebird/3.0/firebird.conf
if [ ! -f "$FBCONF" ]; then
    echo "setup.sh --server: $FBCONF not found" >&2
    exit 1
fi
setting() { # name value: replaces the active line of the setting (or adds one)
    if ! grep -q -E "^[[:space:]]*$1[[:space:]]*=[[:space:]]*$2[[:space:]]*\$" "$FBCONF"; then
        $SUDO sed -i -E "/^[[:space:]]*$1[[:space:]]*=/d" "$FBCONF"
        echo "$1 = $2" | $SUDO tee -a "$FBCONF" >/dev/null
    fi
}
setting UdfAccess 'Restrict UDF'
setting BugcheckAbort 1

# Other seats reach the server over the farm's network (Debian binds it to localhost only), and
# the change events come back on a fixed port that a firewall can let through.
setting RemoteBindAddress ''
setting RemoteAuxPort 3051

# install rewrites an existing file in place, which crashes a server that has the library
# loaded: copy beside it and rename over it instead.
UDF_DIR=$(dirname "$(readlink -f /usr/lib/x86_64-linux-gnu/firebird/3.0/UDF/ib_udf.so)")
$SUDO install -m 0755 "$server" "$UDF_DIR/.bovaro_udf.so.new"
$SUDO mv -f "$UDF_DIR/.bovaro_udf.so.new" "$UDF_DIR/bovaro_udf.so"
echo "Firebird server prepared: $UDF_DIR/bovaro_udf.so, $FBCONF (restart the server to apply)."
