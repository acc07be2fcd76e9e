#!/usr/bin/env bash
# A farmer's evening at the keyboard, without a mouse: the real program on a fresh data folder
# under Xvfb and a window manager (openbox), driven by key events only (xdotool). Ten animals,
# an insemination, a calving and a treatment are typed, the program is closed, and the database
# is read back and compared with what was typed. Screenshots of every step go to OUT/shots.
#
#   scripts/keyboard-walk.sh [OUT]        (BUILD_DIR=build by default; needs HV_Bovaro built)
#
# Needs xvfb, openbox, xdotool, x11-apps (xwd) and netpbm (scripts/setup.sh installs them).
# Exit status 0 when the database holds exactly what was typed. Not part of the test suite:
# it takes a few minutes and waits on a real window manager.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=${BUILD_DIR:-build}
PROG=$ROOT/$BUILD/app/HV_Bovaro
[ -x "$PROG" ] || { echo "keyboard-walk: $PROG not built" >&2; exit 2; }
OUT=${1:-$(mktemp -d /tmp/keyboard-walk.XXXXXX)}
mkdir -p "$OUT/shots" "$OUT/config" "$OUT/data"
export XDG_CONFIG_HOME=$OUT/config XDG_DATA_HOME=$OUT/data
export HV_BOVARO_HEUTE=2026-12-18 # one program date, so that the dates below stay valid
unset HV_BOVARO_HOME QT_QPA_PLATFORM
PIDS=()
cleanup() {
    for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
}
trap cleanup EXIT

# The display: Xvfb tells the number it took.
exec 3< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>"$OUT/xvfb.log")
PIDS+=($!)
read -r -t 30 DISPLAYNR <&3 || { echo "keyboard-walk: Xvfb did not start" >&2; exit 2; }
export DISPLAY=:$DISPLAYNR
openbox >"$OUT/openbox.log" 2>&1 &
PIDS+=($!)
sleep 1

STEP=0
shot() { # the active window, named by the step
    STEP=$((STEP + 1))
    local w name
    w=$(xdotool getactivewindow 2>/dev/null) || return 0
    name=$(printf '%02d-%s' "$STEP" "$1")
    xwd -id "$w" -silent | xwdtopnm 2>/dev/null | pnmtopng >"$OUT/shots/$name.png" || true
    echo "  [$name] $(xdotool getwindowname "$w")"
}
k() { xdotool key --delay 80 "$@"; sleep 0.4; }
t() { xdotool type --delay 50 "$1"; sleep 0.3; }
# Waits until the active window's title matches (a regular expression).
wait_window() {
    local i
    for i in $(seq 1 120); do
        if xdotool getactivewindow getwindowname 2>/dev/null | grep -Eq "$1"; then
            sleep 0.5
            return 0
        fi
        sleep 0.5
    done
    echo "keyboard-walk: no window \"$1\"; active: $(xdotool getactivewindow getwindowname 2>/dev/null)" >&2
    shot "timeout"
    exit 1
}

echo "Start: $PROG, data in $OUT/data"
"$PROG" >"$OUT/program.log" 2>&1 &
PIDS+=($!)
wait_window '^HV Bovaro - '
shot main

# Ten animals through "Datei > Stammdaten > Neue Tiere". Enter walks the fields: Nummer, Name,
# KNR, Transp., Geb. Dat., the sex (arrow Left: "m"), Rasse, Art, Vater, HB. Nr., Mutter,
# Nummer, gekauft, Bem., verkauft, Bem., Grund, Betriebsstätte, Status.
#        ear tag           name   KNR birth     sex status-key
TIERE=(
    "DE 09 876 54301|Alma|1|3.4.22|w|d"
    "DE 09 876 54302|Berta|2|4.4.22|w|d"
    "DE 09 876 54303|Cora|3|5.5.21|w|"
    "DE 09 876 54304|Dora|4|6.6.21|w|u"
    "DE 09 876 54305|Emil|5|7.7.23|m|"
    "DE 09 876 54306|Frida|6|8.8.22|w|d"
    "DE 09 876 54307|Gerda|7|9.9.20|w|a"
    "DE 09 876 54308|Hanna|8|10.10.23|w|"
    "DE 09 876 54309|Ida|9|11.11.22|w|d"
    "DE 09 876 54310|Jonas|10|12.12.24|m|"
)
n=0
for zeile in "${TIERE[@]}"; do
    IFS='|' read -r nummer name knr geb sex status <<<"$zeile"
    n=$((n + 1))
    echo "Animal $n: $nummer $name KNR $knr born $geb sex $sex status key '${status}'"
    k alt+d s Return
    wait_window 'Stammdaten$'
    t "$nummer"; k Return
    t "$name"; k Return
    t "$knr"; k Return
    k Return # Transp.
    t "$geb"; k Return
    [ "$sex" = m ] && k Left
    for _ in $(seq 1 13); do k Return; done # Rasse ... Betriebsstätte, on to Status
    [ -n "$status" ] && t "$status"
    shot "animal-$n"
    k ctrl+s
    wait_window "$name - $nummer - Stammdaten$"
    if [ "$n" -eq 1 ]; then
        # Her insemination (F3): Datum, Nummer, Stier (not in the list yet), HB Nr., Ok.
        k F3
        wait_window '^Besamungen$'
        t "1.3.26"; k Return
        k Return
        t "ROMEO"; k Return
        t "DE 0001"; k Return
        shot insemination
        k Return
        wait_window "$name - $nummer - Stammdaten$"
        # Her calving (F4): Datum, Verlauf, Anzahl Kälber, the calf's number, its sex ("w"),
        # Datensatz erstellen, the remark; Tab to Ok.
        k F4
        wait_window '^Kalbung$'
        t "10.12.26"; k Return
        t "leicht"; k Return
        k Return # one calf
        t "DE 09 876 54399"; k Return
        k Right # "w"
        k Return # on to "Datensatz erstellen"
        k Return # on to the remark
        t "Kalb munter"
        k Tab
        shot calving
        k Return
        # The birth report is not prepared (Nein).
        wait_window '^Bestätigen$'
        shot birth-report-question
        k alt+n
        wait_window "$name - $nummer - Stammdaten$"
        shot animal-1-after-calving
    fi
    k Escape
    wait_window '^HV Bovaro - '
done

# A treatment of Berta: "Datei > Stammdaten > Bearbeiten", found by her name, page F5, "Neu".
echo "Treatment of Berta"
k alt+d s Down Return
wait_window 'Einzeltier-Auswahl'
t "Berta"; k Return
wait_window 'Berta - .* - Stammdaten$'
k F5
wait_window 'Berta - .* - Tierarzt$'
k shift+Tab space
wait_window '^Neue Behandlung$'
k Return # Standort as offered
t "Rind"; k Return
t "Mastitis"; k Return
t "Dr. Huber"; k Return
t "Synulox"; k Return
t "5"; k Return
t "0"; k Return
t "7"; k Return
t "B-1"; k Return
k Return # from the administration's "Datum" (today) into its route list
k Home Down Down Down Down Return # "i. mam."
t "1 Tube"
shot treatment
k Return
wait_window '^Bestätigen$' # "Weitere Anwendung eingeben?"
k alt+n
wait_window '^Neue Behandlung$'
shot treatment-before-store
k Return # "Eintragen"
wait_window 'Berta - .* - Tierarzt$'
shot treatment-stored
k Escape
wait_window '^HV Bovaro - '

# Closed as the farmer closes it.
k alt+F4
for _ in $(seq 1 60); do
    kill -0 "${PIDS[2]}" 2>/dev/null || break
    if xdotool getactivewindow getwindowname 2>/dev/null | grep -Eqv '^HV Bovaro - '; then
        shot closing-question
        k alt+n
    fi
    sleep 1
done
if kill -0 "${PIDS[2]}" 2>/dev/null; then
    shot not-closed
    echo "keyboard-walk: the program did not close" >&2
    exit 1
fi

# What the database holds.
sql() {
    FIREBIRD="$ROOT/$BUILD/app/firebird" isql-fb -q -ch UTF8 -user SYSDBA \
        "$XDG_DATA_HOME/hv-bovaro/Bovaro.fdb" <<<"SET HEADING OFF; SET LIST OFF; $1"
}
{
    echo "== animals"
    sql "SELECT TRIM(NUMMER) || '|' || COALESCE(TRIM(NAME), '') || '|' || COALESCE(KNR, '') || '|' || EXTRACT(DAY FROM GEBDAT) || '.' || EXTRACT(MONTH FROM GEBDAT) || '.' || EXTRACT(YEAR FROM GEBDAT) || '|' || GESCHLECHT || '|' || STATUS || '|' || RASSE FROM T_STAMMDATEN ORDER BY NUMMER;"
    echo "== inseminations"
    sql "SELECT S.NAME || '|' || B.DATUM || '|' || B.NR || '|' || COALESCE(B.STIER, '') || '|' || COALESCE(B.NUMMER, '') FROM T_BESAMUNGEN B JOIN T_STAMMDATEN S ON S.ID = B.TIER ORDER BY B.DATUM;"
    echo "== calvings"
    sql "SELECT S.NAME || '|' || K.DATUM || '|' || COALESCE(K.VERLAUF, '') || '|' || COALESCE(TRIM(K.GESCHLECHT), '') || '|' || COALESCE(CAST(K.BEMERKUNG AS VARCHAR(200)), '') FROM T_KALBUNGEN K JOIN T_STAMMDATEN S ON S.ID = K.TIER ORDER BY K.DATUM;"
    echo "== treatments"
    sql "SELECT S.NAME || '|' || L.BESTANDSBUCH || '|' || COALESCE(L.STANDORT, '') || '|' || COALESCE(L.KATEGORIE, '') || '|' || COALESCE(L.GRUND, '') || '|' || COALESCE(L.ANWENDER, '') || '|' || COALESCE(L.ARZNEIMITTEL, '') || '|' || L.WMILCH || '|' || L.WMILCHKALB || '|' || L.WFLEISCH || '|' || COALESCE(L.BELEGNUMMER, '') FROM T_TIERARZTLEISTUNG L JOIN T_TIERARZTGRUPPE G ON G.LEISTUNG = L.ID JOIN T_STAMMDATEN S ON S.ID = G.TIER;"
    echo "== administrations"
    sql "SELECT A.DATUM || '|' || COALESCE(A.VERABREICHUNG, '') || '|' || COALESCE(A.MENGE, '') FROM T_TIERARZTANWENDUNG A ORDER BY A.DATUM;"
} | sed -e 's/[[:space:]]*$//' -e '/^$/d' >"$OUT/database.txt"

# What was typed, as the database must hold it. The statuses after the keys: "d" deckfähig,
# "u" unfruchtbar, "a" auslaufend, none: Jungrind; Alma is "besamt" by her insemination. The
# calving created her calf (sex "w", born on the calving date); breed 1 is the one offered.
cat >"$OUT/expected.txt" <<'EXPECTED'
== animals
DE 09 876 54301|Alma|1|3.4.2022|W|B|1
DE 09 876 54302|Berta|2|4.4.2022|W|D|1
DE 09 876 54303|Cora|3|5.5.2021|W|J|1
DE 09 876 54304|Dora|4|6.6.2021|W|U|1
DE 09 876 54305|Emil|5|7.7.2023|M|J|1
DE 09 876 54306|Frida|6|8.8.2022|W|D|1
DE 09 876 54307|Gerda|7|9.9.2020|W|A|1
DE 09 876 54308|Hanna|8|10.10.2023|W|J|1
DE 09 876 54309|Ida|9|11.11.2022|W|D|1
DE 09 876 54310|Jonas|10|12.12.2024|M|J|1
DE 09 876 54399|||10.12.2026|W|J|1
== inseminations
Alma|2026-03-01|1|ROMEO|DE 0001
== calvings
Alma|2026-12-10|leicht|W|Kalb munter
== treatments
Berta|J|Stall|Rind|Mastitis|Dr. Huber|Synulox|5|0|7|B-1
== administrations
2026-12-18|i. mam.|1 Tube
EXPECTED
if diff -u "$OUT/expected.txt" "$OUT/database.txt"; then
    echo "keyboard-walk: the database holds exactly what was typed ($OUT)"
else
    echo "keyboard-walk: the database differs from what was typed (above; screenshots in $OUT/shots)" >&2
    exit 1
fi
