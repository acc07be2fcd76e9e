-- What the calving-interval chart and the milking and feeding chart of an animal read.
--
-- P_GET_ZWKZ_TIER: one row per calving in date order. TRAGZEIT is the gestation: the days
-- from the last insemination before the calving (after the calving before it) to the
-- calving; empty without such an insemination. ZWKZ is the calving interval: the days since
-- the calving before; empty for the first one and where a calving is missing between the two
-- (their numbers are not consecutive), as the days would span two intervals.
TEST: PROCEDURE(P_GET_ZWKZ_TIER)
SET TERM ^ ;
CREATE PROCEDURE P_GET_ZWKZ_TIER (TIER_ID INTEGER)
RETURNS (NR SMALLINT, KALBUNG DATE, TRAGZEIT INTEGER, ZWKZ INTEGER)
AS
DECLARE VARIABLE VOR_DATUM DATE;
DECLARE VARIABLE VOR_NR SMALLINT;
DECLARE VARIABLE BESAMUNG DATE;
BEGIN
    VOR_DATUM = NULL;
    VOR_NR = NULL;
    FOR SELECT K.NR, K.DATUM FROM T_KALBUNGEN K
        WHERE K.TIER = :TIER_ID
        ORDER BY K.DATUM, K.NR
        INTO :NR, :KALBUNG
    DO
    BEGIN
        BESAMUNG = NULL;
        SELECT MAX(B.DATUM) FROM T_BESAMUNGEN B
        WHERE B.TIER = :TIER_ID AND B.DATUM < :KALBUNG
          AND (:VOR_DATUM IS NULL OR B.DATUM > :VOR_DATUM)
        INTO :BESAMUNG;
        TRAGZEIT = KALBUNG - BESAMUNG;
        ZWKZ = NULL;
        IF (VOR_DATUM IS NOT NULL AND NR = VOR_NR + 1) THEN
            ZWKZ = KALBUNG - VOR_DATUM;
        SUSPEND;
        VOR_DATUM = KALBUNG;
        VOR_NR = NR;
    END
END^
SET TERM ; ^
-=#=-
-- P_GET_MELKEN_FUTTER_TIER_LEI: one row per lactation (numbers without a calving record give
-- a row without data, so LAK counts 1, 2, 3 ... as the chart's columns). A lactation runs from
-- its calving to the day before the next one. TROCKEN is its dry-off: the dry-off recorded
-- with the next calving, for the last lactation the animal's dry-off date. TAGE counts the
-- days from the calving to the dry-off when that has passed, else to the day before the next
-- calving, else to HEUTE, the program date (without it the date announced on the connection,
-- else the server's). MILCH sums the day totals (a missing milking counts 0) in whole kg,
-- ABRUF and RATION the concentrate called off and rationed.
TEST: PROCEDURE(P_GET_MELKEN_FUTTER_TIER_LEI)
SET TERM ^ ;
CREATE PROCEDURE P_GET_MELKEN_FUTTER_TIER_LEI (TIER_ID INTEGER, HEUTE DATE = NULL)
RETURNS (
    LAK INTEGER,
    KALBUNG DATE,
    TROCKEN DATE,
    TAGE INTEGER,
    MILCH BIGINT,
    RATION NUMERIC(18, 2),
    ABRUF NUMERIC(18, 2))
AS
DECLARE VARIABLE K_ID INTEGER;
DECLARE VARIABLE NKALBUNG DATE;
DECLARE VARIABLE ENDE DATE;
DECLARE VARIABLE MENGE NUMERIC(18, 2);
BEGIN
    HEUTE = COALESCE(HEUTE, CAST(RDB$GET_CONTEXT('USER_SESSION', 'PROGRAMMDATUM') AS DATE),
        CURRENT_DATE);
    FOR SELECT K.NR, K.ID, K.DATUM FROM P_GET_KALBUNGEN_TIER(:TIER_ID) K
        INTO :LAK, :K_ID, :KALBUNG
    DO
    BEGIN
        TROCKEN = NULL;
        TAGE = NULL;
        MILCH = NULL;
        RATION = NULL;
        ABRUF = NULL;
        IF (K_ID <> 0 AND KALBUNG IS NOT NULL) THEN
        BEGIN
            NKALBUNG = NULL;
            SELECT MIN(N.DATUM) FROM T_KALBUNGEN N
            WHERE N.TIER = :TIER_ID AND N.DATUM > :KALBUNG
            INTO :NKALBUNG;
            IF (NKALBUNG IS NOT NULL) THEN
                SELECT MAX(N.TROCKEN) FROM T_KALBUNGEN N
                WHERE N.TIER = :TIER_ID AND N.DATUM = :NKALBUNG
                  AND N.TROCKEN >= :KALBUNG AND N.TROCKEN < :NKALBUNG
                INTO :TROCKEN;
            ELSE
                SELECT S.TROCKEN FROM T_STAMMDATEN S
                WHERE S.ID = :TIER_ID AND S.TROCKEN >= :KALBUNG
                INTO :TROCKEN;
            IF (TROCKEN IS NOT NULL AND TROCKEN <= HEUTE) THEN
                ENDE = TROCKEN;
            ELSE IF (NKALBUNG IS NOT NULL) THEN
                ENDE = NKALBUNG - 1;
            ELSE
                ENDE = HEUTE;
            TAGE = ENDE - KALBUNG;
            IF (TAGE < 0) THEN
                TAGE = 0;
            MENGE = NULL;
            SELECT SUM(COALESCE(M.MENGE1, 0) + COALESCE(M.MENGE2, 0)) FROM T_MELKEN M
            WHERE M.TIER = :TIER_ID AND M.DATUM >= :KALBUNG
              AND (:NKALBUNG IS NULL OR M.DATUM < :NKALBUNG)
            INTO :MENGE;
            MILCH = CAST(MENGE AS NUMERIC(18, 0));
            SELECT SUM(F.RATION1), SUM(F.SORTE1) FROM T_FUTTERABRUF F
            WHERE F.TIER = :TIER_ID AND F.DATUM >= :KALBUNG
              AND (:NKALBUNG IS NULL OR F.DATUM < :NKALBUNG)
            INTO :RATION, :ABRUF;
        END
        SUSPEND;
    END
END^
SET TERM ; ^
