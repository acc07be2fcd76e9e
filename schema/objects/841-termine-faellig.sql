-- The appointment engine: which appointments are due on a day.
--
-- An occurrence on day D with VOR/NACH is shown from D - VOR to D + NACH. One that must be
-- confirmed (ERLEDIGEN 'T') stays after D + NACH until it is marked done; for a rule only when
-- its window reached the rule's AB day, so a new rule does not list the whole past.

-- P_GET_TERMIN_ANKER: the days of one kind of anchor event per animal (all animals, or only
-- NUR_TIER) between VON and BIS.
TEST: PROCEDURE(P_GET_TERMIN_ANKER)
SET TERM ^ ;
CREATE PROCEDURE P_GET_TERMIN_ANKER (
    ANKERPUNKT CHAR(2), NUR_TIER INTEGER, VON DATE, BIS DATE)
RETURNS (TIER INTEGER, DATUM DATE)
AS
BEGIN
    IF (ANKERPUNKT IN ('GE', 'ZU', 'AB', 'RI')) THEN
        FOR SELECT S.ID, DECODE(:ANKERPUNKT, 'GE', S.GEBDAT, 'ZU', S.GEKAUFT, 'AB', S.VERKAUFT,
                S.RINDERN)
            FROM T_STAMMDATEN S
            WHERE (:NUR_TIER IS NULL OR S.ID = :NUR_TIER)
              AND DECODE(:ANKERPUNKT, 'GE', S.GEBDAT, 'ZU', S.GEKAUFT, 'AB', S.VERKAUFT,
                  S.RINDERN) BETWEEN :VON AND :BIS
            INTO :TIER, :DATUM
        DO SUSPEND;
    ELSE IF (ANKERPUNKT = 'SK') THEN
        FOR SELECT X.ID, X.SOLL FROM (
                SELECT S.ID, (SELECT P.SOLL_KALBEN FROM P_GET_SOLL_KALBEN(S.ID) P) SOLL
                FROM T_STAMMDATEN S
                WHERE (:NUR_TIER IS NULL OR S.ID = :NUR_TIER) AND S.STATUS IN ('T', 'R')) X
            WHERE X.SOLL BETWEEN :VON AND :BIS
            INTO :TIER, :DATUM
        DO SUSPEND;
    ELSE IF (ANKERPUNKT = 'KA') THEN
        FOR SELECT K.TIER, K.DATUM FROM T_KALBUNGEN K
            WHERE (:NUR_TIER IS NULL OR K.TIER = :NUR_TIER) AND K.DATUM BETWEEN :VON AND :BIS
            INTO :TIER, :DATUM
        DO SUSPEND;
    ELSE IF (ANKERPUNKT = 'BE') THEN
        FOR SELECT DISTINCT B.TIER, B.DATUM FROM T_BESAMUNGEN B
            WHERE (:NUR_TIER IS NULL OR B.TIER = :NUR_TIER) AND B.DATUM BETWEEN :VON AND :BIS
            INTO :TIER, :DATUM
        DO SUSPEND;
    ELSE IF (ANKERPUNKT = 'TU') THEN
        FOR SELECT DISTINCT U.TIER, U.DATUM FROM T_TU U
            WHERE (:NUR_TIER IS NULL OR U.TIER = :NUR_TIER) AND U.DATUM BETWEEN :VON AND :BIS
            INTO :TIER, :DATUM
        DO SUSPEND;
    ELSE IF (ANKERPUNKT = 'TS') THEN
        FOR SELECT K.TIER, K.TROCKEN FROM T_KALBUNGEN K
            WHERE (:NUR_TIER IS NULL OR K.TIER = :NUR_TIER) AND K.TROCKEN BETWEEN :VON AND :BIS
            UNION
            SELECT S.ID, S.TROCKEN FROM T_STAMMDATEN S
            WHERE (:NUR_TIER IS NULL OR S.ID = :NUR_TIER) AND S.TROCKEN BETWEEN :VON AND :BIS
            INTO :TIER, :DATUM
        DO SUSPEND;
    ELSE IF (ANKERPUNKT = 'TB') THEN
        -- Every day an animal was given something, of treatments not cancelled.
        FOR SELECT DISTINCT G.TIER, A.DATUM FROM T_TIERARZTGRUPPE G
            JOIN T_TIERARZTLEISTUNG L ON L.ID = G.LEISTUNG
            JOIN T_TIERARZTANWENDUNG A ON A.LEISTUNG = G.LEISTUNG
            WHERE (:NUR_TIER IS NULL OR G.TIER = :NUR_TIER) AND L.BESTANDSBUCH <> 'S'
              AND A.DATUM BETWEEN :VON AND :BIS
            INTO :TIER, :DATUM
        DO SUSPEND;
    ELSE IF (ANKERPUNKT IN ('WM', 'WF')) THEN
        -- The end of a treatment's withdrawal period: its last administration plus the days.
        FOR SELECT DISTINCT X.TIER, X.ENDE FROM (
                SELECT G.TIER, MAX(A.DATUM) + IIF(:ANKERPUNKT = 'WM', L.WMILCH, L.WFLEISCH) ENDE
                FROM T_TIERARZTGRUPPE G
                JOIN T_TIERARZTLEISTUNG L ON L.ID = G.LEISTUNG
                JOIN T_TIERARZTANWENDUNG A ON A.LEISTUNG = G.LEISTUNG
                WHERE (:NUR_TIER IS NULL OR G.TIER = :NUR_TIER) AND L.BESTANDSBUCH <> 'S'
                  AND IIF(:ANKERPUNKT = 'WM', L.WMILCH, L.WFLEISCH) > 0
                GROUP BY G.TIER, L.ID, L.WMILCH, L.WFLEISCH) X
            WHERE X.ENDE BETWEEN :VON AND :BIS
            INTO :TIER, :DATUM
        DO SUSPEND;
    ELSE IF (ANKERPUNKT = 'BW') THEN
        -- A move is the start of every farm-site period but the first.
        FOR SELECT P.TIER, P.VON FROM T_STAELLE P
            WHERE (:NUR_TIER IS NULL OR P.TIER = :NUR_TIER) AND P.VON BETWEEN :VON AND :BIS
              AND EXISTS (SELECT 1 FROM T_STAELLE Q WHERE Q.TIER = P.TIER AND Q.VON < P.VON)
            INTO :TIER, :DATUM
        DO SUSPEND;
END^
SET TERM ; ^
-=#=-
-- P_GET_TERMINE_TIER: the occurrences of the per-animal rules due on HEUTE (for every animal,
-- or only NUR_TIER). The day is the anchor event plus TERMIN days, moved to the nearest
-- allowed weekday; the animal must match the rule's class and current farm site and must not
-- have left before the day nor by HEUTE (except for rules on the departure itself).
TEST: PROCEDURE(P_GET_TERMINE_TIER)
SET TERM ^ ;
CREATE PROCEDURE P_GET_TERMINE_TIER (HEUTE DATE, NUR_TIER INTEGER)
RETURNS (TERMIN_ID INTEGER, TIER INTEGER, TERMIN DATE, ANKER_DATUM DATE, ERLEDIGEN CHAR(1))
AS
DECLARE VARIABLE ANKERPUNKT CHAR(2);
DECLARE VARIABLE TAGE INTEGER;
DECLARE VARIABLE VOR INTEGER;
DECLARE VARIABLE NACH INTEGER;
DECLARE VARIABLE WOCHENTAGE VARCHAR(30);
DECLARE VARIABLE STALL INTEGER;
DECLARE VARIABLE KLASSE CHAR(2);
DECLARE VARIABLE AB DATE;
DECLARE VARIABLE VON DATE;
DECLARE VARIABLE GESCHLECHT CHAR(1);
DECLARE VARIABLE VERKAUFT DATE;
DECLARE VARIABLE KUH CHAR(1);
BEGIN
    FOR SELECT ID, ANKERPUNKT, TERMIN, VOR, NACH, TRIM(COALESCE(WOCHENTAGE, '')),
            BETRIEBSSTAETTE, TIERKLASSE, COALESCE(ERLEDIGEN, 'F'), COALESCE(AB, :HEUTE)
        FROM T_TERMINE_EINSTELLUNG
        INTO :TERMIN_ID, :ANKERPUNKT, :TAGE, :VOR, :NACH, :WOCHENTAGE, :STALL, :KLASSE,
            :ERLEDIGEN, :AB
    DO BEGIN
        -- The earliest day an occurrence can still be shown; three days either side for the
        -- move to an allowed weekday.
        VON = HEUTE - NACH;
        IF (ERLEDIGEN = 'T' AND AB - NACH < VON) THEN
            VON = AB - NACH;
        FOR SELECT A.TIER, A.DATUM
            FROM P_GET_TERMIN_ANKER(:ANKERPUNKT, :NUR_TIER, :VON - :TAGE - 3,
                :HEUTE + :VOR - :TAGE + 3) A
            INTO :TIER, :ANKER_DATUM
        DO BEGIN
            TERMIN = ANKER_DATUM + TAGE;
            IF (WOCHENTAGE <> '') THEN
                TERMIN = CAST(HVBO_TERMIN_LAGE(TERMIN, WOCHENTAGE) AS DATE);
            IF (TERMIN - VOR <= HEUTE AND (HEUTE <= TERMIN + NACH
                OR (ERLEDIGEN = 'T' AND TERMIN + NACH >= AB))) THEN
            BEGIN
                SELECT S.GESCHLECHT, S.VERKAUFT,
                    IIF(EXISTS (SELECT 1 FROM T_KALBUNGEN K WHERE K.TIER = S.ID), 'T', 'F')
                FROM T_STAMMDATEN S WHERE S.ID = :TIER
                INTO :GESCHLECHT, :VERKAUFT, :KUH;
                IF ((ANKERPUNKT = 'AB' OR VERKAUFT IS NULL
                        OR (VERKAUFT >= TERMIN AND VERKAUFT > HEUTE))
                    AND (KLASSE = 'AL' OR (KLASSE = 'GM' AND GESCHLECHT = 'M')
                        OR (KLASSE = 'GW' AND GESCHLECHT = 'W')
                        OR (KLASSE = 'KA' AND GESCHLECHT = 'W' AND KUH = 'F')
                        OR (KLASSE = 'KU' AND GESCHLECHT = 'W' AND KUH = 'T'))
                    AND (STALL IS NULL
                        OR (SELECT L.STALL FROM P_GET_LETZTE_BETRIEBSSTAETTE(:TIER) L) = STALL)
                    AND (ERLEDIGEN <> 'T' OR NOT EXISTS (SELECT 1 FROM T_TERMINE_ERLEDIGEN E
                        WHERE E.TERMIN_ID = :TERMIN_ID AND E.TIER = :TIER
                          AND E.TERMIN = :TERMIN AND E.ERLEDIGT IS NOT NULL))) THEN
                    SUSPEND;
            END
        END
    END
END^
SET TERM ; ^
-=#=-
-- P_GET_TERMINE_FEST: the occurrences of the fixed appointments due on HEUTE. A repetition
-- adds one every INTERVALL days, weeks or months (months counted from DATUM, so the 31st
-- stays the last day of a short month) up to BIS. Marking one occurrence done closes it and
-- the earlier ones (ERLEDIGT_TERMIN; on older rows the occurrences up to ERLEDIGT).
TEST: PROCEDURE(P_GET_TERMINE_FEST)
SET TERM ^ ;
CREATE PROCEDURE P_GET_TERMINE_FEST (HEUTE DATE)
RETURNS (TERMIN_ID INTEGER, TERMIN DATE, ERLEDIGEN CHAR(1))
AS
DECLARE VARIABLE DATUM DATE;
DECLARE VARIABLE VOR INTEGER;
DECLARE VARIABLE NACH INTEGER;
DECLARE VARIABLE ERLEDIGT DATE;
DECLARE VARIABLE INTERVALL INTEGER;
DECLARE VARIABLE ART CHAR(1);
DECLARE VARIABLE BIS DATE;
DECLARE VARIABLE SCHRITT INTEGER;
DECLARE VARIABLE K INTEGER;
DECLARE VARIABLE AB DATE;
DECLARE VARIABLE FERTIG CHAR(1);
BEGIN
    FOR SELECT T.ID, T.DATUM, T.VOR, T.NACH, COALESCE(T.ERLEDIGT_TERMIN, T.ERLEDIGT),
            T.ERLEDIGEN, COALESCE(W.INTERVALL, 0), W.INTERVALL_ART, W.BIS
        FROM T_TERMINE T
        LEFT JOIN T_TERMINE_WIEDERHOLEN W ON W.TERMIN_ID = T.ID
        WHERE T.DATUM - T.VOR <= :HEUTE
        INTO :TERMIN_ID, :DATUM, :VOR, :NACH, :ERLEDIGT, :ERLEDIGEN, :INTERVALL, :ART, :BIS
    DO BEGIN
        IF (INTERVALL <= 0) THEN
        BEGIN
            TERMIN = DATUM;
            IF ((ERLEDIGEN = 'T' AND ERLEDIGT IS NULL)
                OR (ERLEDIGEN <> 'T' AND HEUTE <= TERMIN + NACH)) THEN
                SUSPEND;
        END
        ELSE
        BEGIN
            -- Start near the first occurrence that can still be shown.
            AB = IIF(ERLEDIGEN = 'T', COALESCE(ERLEDIGT + 1, DATUM), HEUTE - NACH);
            K = 0;
            IF (ART = 'M') THEN
                K = DATEDIFF(MONTH FROM DATUM TO AB) / INTERVALL - 1;
            ELSE
            BEGIN
                SCHRITT = INTERVALL * IIF(ART = 'W', 7, 1);
                K = (AB - DATUM) / SCHRITT - 1;
            END
            IF (K < 0) THEN
                K = 0;
            FERTIG = 'F';
            WHILE (FERTIG = 'F') DO
            BEGIN
                IF (ART = 'M') THEN
                    TERMIN = DATEADD(K * INTERVALL MONTH TO DATUM);
                ELSE
                    TERMIN = DATUM + K * SCHRITT;
                IF (TERMIN - VOR > HEUTE OR TERMIN > BIS) THEN
                    FERTIG = 'T';
                ELSE IF ((ERLEDIGEN = 'T' AND (ERLEDIGT IS NULL OR ERLEDIGT < TERMIN))
                    OR (ERLEDIGEN <> 'T' AND HEUTE <= TERMIN + NACH)) THEN
                    SUSPEND;
                K = K + 1;
            END
        END
    END
END^
SET TERM ; ^
-=#=-
-- P_GET_TERMINE: the appointment list of the program date (P_GET_PROGRAMMDATUM), fixed
-- appointments (ART 'F', no animal) and per-animal ones (ART 'T'); TAGE counts from the
-- program date to the appointment; ERLEDIGEN is 'T' for one to confirm and empty otherwise (the
-- list grid shows a check box for 'T' and other values as text). A list design reads it as a
-- data source.
TEST: PROCEDURE(P_GET_TERMINE)
SET TERM ^ ;
CREATE PROCEDURE P_GET_TERMINE
RETURNS (
    ART CHAR(1),
    TERMIN_ID INTEGER,
    TERMIN DATE,
    TAGE INTEGER,
    ERLEDIGEN CHAR(1),
    TEXT VARCHAR(50),
    MEDIKAMENT VARCHAR(50),
    ANKERPUNKT VARCHAR(50),
    ANKER_DATUM DATE,
    TIERID INTEGER,
    KNRDISPLAY VARCHAR(6),
    NUMMER VARCHAR(20),
    NAME VARCHAR(30))
AS
DECLARE VARIABLE HEUTE DATE;
BEGIN
    SELECT HEUTE FROM P_GET_PROGRAMMDATUM INTO :HEUTE;
    ART = 'F';
    FOR SELECT F.TERMIN_ID, F.TERMIN, F.ERLEDIGEN, T.TEXT
        FROM P_GET_TERMINE_FEST(:HEUTE) F
        JOIN T_TERMINE T ON T.ID = F.TERMIN_ID
        INTO :TERMIN_ID, :TERMIN, :ERLEDIGEN, :TEXT
    DO BEGIN
        TAGE = TERMIN - HEUTE;
        ERLEDIGEN = NULLIF(ERLEDIGEN, 'F');
        SUSPEND;
    END
    ART = 'T';
    MEDIKAMENT = NULL;
    FOR SELECT A.TERMIN_ID, A.TERMIN, A.ERLEDIGEN, R.TEXT, R.MEDIKAMENT,
            (SELECT X.TEXT FROM P_GET_ANKERPUNKT_TEXT(R.ANKERPUNKT) X), A.ANKER_DATUM,
            A.TIER, S.KNRDISPLAY, S.NUMMER, S.NAME
        FROM P_GET_TERMINE_TIER(:HEUTE, NULL) A
        JOIN T_TERMINE_EINSTELLUNG R ON R.ID = A.TERMIN_ID
        JOIN V_STAMMDATEN_EX S ON S.ID = A.TIER
        INTO :TERMIN_ID, :TERMIN, :ERLEDIGEN, :TEXT, :MEDIKAMENT, :ANKERPUNKT, :ANKER_DATUM,
            :TIERID, :KNRDISPLAY, :NUMMER, :NAME
    DO BEGIN
        TAGE = TERMIN - HEUTE;
        ERLEDIGEN = NULLIF(ERLEDIGEN, 'F');
        SUSPEND;
    END
END^
SET TERM ; ^
-=#=-
-- P_DO_TERMIN_ANLEGEN: the done-state row of an occurrence of a rule that is due on HEUTE,
-- created when it is missing (the marking updates it). An occurrence the engine does not
-- produce gets no row.
TEST: PROCEDURE(P_DO_TERMIN_ANLEGEN)
SET TERM ^ ;
CREATE PROCEDURE P_DO_TERMIN_ANLEGEN (
    TERMIN_ID INTEGER, TERMIN DATE, TIER INTEGER, HEUTE DATE)
AS
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM T_TERMINE_ERLEDIGEN E
            WHERE E.TERMIN_ID = :TERMIN_ID AND E.TIER = :TIER AND E.TERMIN = :TERMIN)
        AND EXISTS (SELECT 1 FROM P_GET_TERMINE_TIER(:HEUTE, :TIER) P
            WHERE P.TERMIN_ID = :TERMIN_ID AND P.TERMIN = :TERMIN AND P.ERLEDIGEN = 'T')) THEN
        INSERT INTO T_TERMINE_ERLEDIGEN (TERMIN_ID, TERMIN, TIER)
        VALUES (:TERMIN_ID, :TERMIN, :TIER);
END^
SET TERM ; ^
-=#=-
-- P_GET_ERLEDIGTE_TERMINE: the appointments marked done from VON up to BIS (exclusive; dates
-- as text, empty or NULL for open), per-animal ones when TIERBEZOGEN is 'T', fixed ones when
-- FESTE is 'T'. ID is the T_TERMINE_ERLEDIGEN row of a per-animal appointment and the
-- T_TERMINE row of a fixed one (TIER empty).
TEST: PROCEDURE(P_GET_ERLEDIGTE_TERMINE)
SET TERM ^ ;
CREATE PROCEDURE P_GET_ERLEDIGTE_TERMINE (
    VON VARCHAR(20), BIS VARCHAR(20), TIERBEZOGEN VARCHAR(1), FESTE VARCHAR(1))
RETURNS (
    ID INTEGER,
    TIER INTEGER,
    KNR VARCHAR(6),
    NAME VARCHAR(30),
    NUMMER VARCHAR(20),
    DATUM DATE,
    TEXT VARCHAR(50),
    ERLEDIGT DATE,
    BEMERKUNG BLOB SUB_TYPE TEXT)
AS
DECLARE VARIABLE D_VON DATE;
DECLARE VARIABLE D_BIS DATE;
BEGIN
    D_VON = CAST(NULLIF(TRIM(VON), '') AS DATE);
    D_BIS = CAST(NULLIF(TRIM(BIS), '') AS DATE);
    IF (TIERBEZOGEN = 'T') THEN
        FOR SELECT E.ID, E.TIER, S.KNRDISPLAY, S.NAME, S.NUMMER, E.TERMIN, E.TEXT, E.ERLEDIGT,
                E.BEMERKUNG
            FROM T_TERMINE_ERLEDIGEN E
            JOIN V_STAMMDATEN_EX S ON S.ID = E.TIER
            WHERE E.ERLEDIGT IS NOT NULL AND E.AUSGEBLENDET IS DISTINCT FROM 'T'
              AND (:D_VON IS NULL OR E.ERLEDIGT >= :D_VON)
              AND (:D_BIS IS NULL OR E.ERLEDIGT < :D_BIS)
            INTO :ID, :TIER, :KNR, :NAME, :NUMMER, :DATUM, :TEXT, :ERLEDIGT, :BEMERKUNG
        DO SUSPEND;
    IF (FESTE = 'T') THEN
    BEGIN
        TIER = NULL;
        KNR = NULL;
        NAME = NULL;
        NUMMER = NULL;
        FOR SELECT T.ID, COALESCE(T.ERLEDIGT_TERMIN, T.DATUM), T.TEXT, T.ERLEDIGT, T.BEMERKUNG
            FROM T_TERMINE T
            WHERE T.ERLEDIGT IS NOT NULL AND T.AUSGEBLENDET IS DISTINCT FROM 'T'
              AND (:D_VON IS NULL OR T.ERLEDIGT >= :D_VON)
              AND (:D_BIS IS NULL OR T.ERLEDIGT < :D_BIS)
            INTO :ID, :DATUM, :TEXT, :ERLEDIGT, :BEMERKUNG
        DO SUSPEND;
    END
END^
SET TERM ; ^
