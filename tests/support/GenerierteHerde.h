#pragma once

// A herd of any size for speed measurements: a breed (id 1, gestation 290 days), a farm group
// that counts for livestock units with one site (id 1), and `tiere` animals with ids from
// `erstesTier` on, their farm-site periods, calvings and inseminations, dated back from
// `heute`. By id modulo 10: 0-4 cows with one to four calvings (status T, B, L, A or R by id),
// 5-6 heifers (every other one inseminated), 7 male calves, 8 fattening males, 9 cows that
// left during the last 300 days.

#include <db/Database.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QDate>
#include <QString>

inline void FuelleGenerierteHerde(
    db::Database &datenbank, int tiere, const QDate &heute, int erstesTier = 1)
{
    db::Transaction ta(datenbank);
    const auto x = [&](const QString &sql) {
        db::Query q(ta, sql);
        if (q.paramNames().contains(QStringLiteral("N"))) {
            q.setParam(QStringLiteral("N"), tiere);
            q.setParam(QStringLiteral("A"), erstesTier);
            q.setParam(QStringLiteral("H"), heute);
        }
        q.execute();
    };
    x(QStringLiteral(
        "UPDATE OR INSERT INTO T_RASSEN (ID, BEZEICHNUNG, VERWENDET, RASSE_KURZ, "
        "KALB_BESAMEN_ANZEIGEN, NAECHSTES_RINDERN, KUH_BESAMEN_ANZEIGEN, TRAECHTIG_UNTERSUCHUNG, "
        "TROCKENSTELLEN, SOLL_KALBEN) VALUES (1, 'Fleckvieh', 'T', 'FV', 450, 21, 60, 42, 220, "
        "290) MATCHING (ID)"));
    x(QStringLiteral("UPDATE OR INSERT INTO T_BETRIEBSGRUPPEN (ID, BEZEICHNUNG, NUMMER, GV) "
                     "VALUES (1, 'Hof', '091234567', 'T') MATCHING (ID)"));
    x(QStringLiteral("UPDATE OR INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG, GRUPPE, "
                     "STANDARD) VALUES (1, 'Stall', 1, 'T') MATCHING (ID)"));
    x(QStringLiteral(
        "EXECUTE BLOCK (N INTEGER = :N, A INTEGER = :A, H DATE = :H) AS "
        "DECLARE I INTEGER; DECLARE ID INTEGER; DECLARE K INTEGER; DECLARE GEB DATE; "
        "DECLARE WEG DATE; DECLARE KALB DATE; DECLARE ANZ INTEGER; DECLARE J INTEGER; "
        "DECLARE ST CHAR(1); DECLARE SEX CHAR(1); "
        "BEGIN I = 0; WHILE (I < N) DO BEGIN "
        "  ID = A + I; K = MOD(ID, 10); WEG = NULL; SEX = 'W'; ANZ = 0; "
        "  IF (K <= 4 OR K = 9) THEN BEGIN "
        "    GEB = DATEADD(-1500 - MOD(ID * 7, 700) DAY TO H); ANZ = 1 + MOD(ID, 4); "
        "    ST = SUBSTRING('TBLAR' FROM 1 + MOD(ID, 5) FOR 1); "
        "    IF (K = 9) THEN BEGIN ST = 'A'; WEG = DATEADD(-MOD(ID * 3, 300) DAY TO H); END "
        "  END ELSE IF (K <= 6) THEN BEGIN "
        "    GEB = DATEADD(-100 - MOD(ID * 13, 600) DAY TO H); ST = 'D'; END "
        "  ELSE IF (K = 7) THEN BEGIN "
        "    GEB = DATEADD(-MOD(ID, 80) DAY TO H); ST = 'J'; SEX = 'M'; END "
        "  ELSE BEGIN GEB = DATEADD(-200 - MOD(ID, 400) DAY TO H); ST = 'M'; SEX = 'M'; END "
        "  INSERT INTO T_STAMMDATEN (ID, NUMMER, GEBDAT, GESCHLECHT, STATUS, STATUSEXT, RASSE, "
        "    VERKAUFT) VALUES (:ID, 'DE 01 ' || LPAD(:ID, 9, '0'), :GEB, :SEX, :ST, "
        "    IIF(MOD(:ID, 50) = 3, 'M', 'N'), 1, :WEG); "
        "  INSERT INTO T_STAELLE (TIER, STALL, VON, BIS) VALUES (:ID, 1, :GEB, :WEG); "
        "  J = 1; KALB = DATEADD(760 DAY TO GEB); "
        "  WHILE (J <= ANZ AND KALB < DATEADD(-30 DAY TO COALESCE(WEG, H))) DO BEGIN "
        "    INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT, TROCKEN) VALUES (:ID, :KALB, "
        "      :J, 'W', IIF(:J > 1, DATEADD(-50 DAY TO :KALB), NULL)); "
        "    J = J + 1; KALB = DATEADD(395 DAY TO KALB); END "
        "  IF (ST IN ('T', 'B') OR (K = 5 AND MOD(ID, 20) = 5)) THEN "
        "    INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR) VALUES (:ID, "
        "      DATEADD(-20 - MOD(:ID * 11, 200) DAY TO :H), 1); "
        "  I = I + 1; END END"));
    ta.commit();
}
