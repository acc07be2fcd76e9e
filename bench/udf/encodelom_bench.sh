#!/usr/bin/env bash
# HVBO_ENCODELOM over 1,000,000 generated ear tags, against the same query with a plain SQL
# expression in its place. Both build the same texts; the figure that matters is the ratio.
# encodelom_bench.sh <built bovaro_udf.so> <engine root folder> <020-udf.sql> [runs]
set -euo pipefail
gebaut=$1
wurzel=$2
skript=$3
laeufe=${4:-3}

# isql-fb's embedded engine on the build's own root: its settings and its server functions.
export FIREBIRD=$wurzel
if ! cmp -s "$gebaut" "$wurzel/UDF/bovaro_udf.so"; then
    echo "$wurzel/UDF/bovaro_udf.so is missing or not this build's library: build again." >&2
    exit 1
fi

ordner=$(mktemp -d)
trap 'rm -rf "$ordner"' EXIT
db="$ordner/bench.fdb"
{
    echo "SET AUTODDL OFF;"
    echo "CREATE DATABASE '$db' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET ISO8859_1;"
    grep -v -e '^TEST:' -e '^-=#=-' "$skript"
    echo "COMMIT;"
} | isql-fb -q -ch ISO8859_1 >/dev/null

zeilen="WITH RECURSIVE r (n) AS (SELECT 0 FROM RDB\$DATABASE"
zeilen="$zeilen UNION ALL SELECT n + 1 FROM r WHERE n < 999)"
texte="SELECT 'DE 09' || LPAD(a.n * 1000 + b.n, 8, '0') AS t FROM r a CROSS JOIN r b"
bare="$zeilen SELECT COUNT(*), MAX(t) FROM ($texte);"
ausdruck="CAST(REPLACE(SUBSTRING(t FROM 4), ' ', '') AS BIGINT) + 276000000000000"
plain="$zeilen SELECT COUNT(*), MAX($ausdruck) FROM ($texte);"
udf="$zeilen SELECT COUNT(*), MAX(HVBO_ENCODELOM(t)) FROM ($texte);"

# Alternating runs in one session; the best of each counts (the machine may be busy).
{
    echo "CONNECT '$db' USER 'SYSDBA';"
    echo "SET STATS ON;"
    for _ in $(seq "$laeufe"); do
        echo "$bare"
        echo "$plain"
        echo "$udf"
    done
} | isql-fb -q -ch ISO8859_1 >"$ordner/ausgabe.txt" 2>&1

if grep -q "Statement failed" "$ordner/ausgabe.txt"; then
    cat "$ordner/ausgabe.txt" >&2
    exit 1
fi
if ! grep -q " 276000900999999" "$ordner/ausgabe.txt"; then
    echo "The two queries did not give the expected largest number:" >&2
    cat "$ordner/ausgabe.txt" >&2
    exit 1
fi

bugcheck=$(grep -E '^[[:space:]]*BugcheckAbort' "$wurzel/firebird.conf" 2>/dev/null \
           || echo 'BugcheckAbort = 0 (default)')
awk -v bugcheck="$bugcheck" '
    /Elapsed time=/ {
        split($0, teile, "=")
        sekunden = teile[2] + 0
        art = n % 3
        if (!(art in best) || sekunden < best[art]) best[art] = sekunden
        n++
    }
    END {
        printf "rows                        1000000\n"
        printf "texts only                  %.3f s\n", best[0]
        printf "plain expression            %.3f s\n", best[1]
        printf "HVBO_ENCODELOM              %.3f s\n", best[2]
        printf "ratio to plain expression   %.2f (target: at most 2)\n", best[2] / best[1]
        printf "ratio to texts only         %.2f\n", best[2] / best[0]
        printf "firebird.conf               %s\n", bugcheck
    }' "$ordner/ausgabe.txt"
