-- What the per-animal charts read: the dates of one lactation, its test days, the yields of
-- every lactation and the inseminations of a span.
--
-- P_GET_MLP_TIER_LAK_DAUER: lactation LAKTATION (the calving's number) of the animal. KALBUNG
-- starts it, NKALBUNG is the next calving. ENDE is the day before the next calving; a running
-- lactation ends on HEUTE, the program date (or on its last test day, when that lies later; without
-- HEUTE the date announced on the connection, else the server's), so its charts have a
-- span to show. TROCKEN is the lactation's dry-off date: a calving stores the dry-off before it,
-- so that is the next calving's date; a running lactation takes the animal's dry-off date when it lies in the lactation, else the proposed one
-- (P_GET_TROCKENSTELLEN). Every column is NULL when the lactation has no calving.
TEST: PROCEDURE(P_GET_MLP_TIER_LAK_DAUER)
SET TERM ^ ;
CREATE PROCEDURE P_GET_MLP_TIER_LAK_DAUER (TIER_ID INTEGER, LAKTATION INTEGER,
    HEUTE DATE = NULL)
RETURNS (KALBUNG DATE, NKALBUNG DATE, ENDE DATE, TROCKEN DATE)
AS
DECLARE VARIABLE LETZTER DATE;
BEGIN
    KALBUNG = NULL;
    NKALBUNG = NULL;
    ENDE = NULL;
    TROCKEN = NULL;
    SELECT FIRST 1 K.DATUM FROM T_KALBUNGEN K
    WHERE K.TIER = :TIER_ID AND K.NR = :LAKTATION
    ORDER BY K.DATUM
    INTO :KALBUNG;
    IF (KALBUNG IS NULL) THEN
    BEGIN
        SUSPEND;
        EXIT;
    END
    SELECT FIRST 1 K.DATUM, K.TROCKEN FROM T_KALBUNGEN K
    WHERE K.TIER = :TIER_ID AND K.DATUM > :KALBUNG
    ORDER BY K.DATUM
    INTO :NKALBUNG, :TROCKEN;
    IF (TROCKEN < KALBUNG) THEN
        TROCKEN = NULL;
    IF (NKALBUNG IS NOT NULL) THEN
        ENDE = NKALBUNG - 1;
    ELSE
    BEGIN
        SELECT MAX(P.DATUM) FROM T_PROBEMELKEN_WERTE W
        JOIN T_PROBEMELKEN P ON P.ID = W.PROBEMELKEN
        WHERE W.TIER = :TIER_ID AND P.DATUM >= :KALBUNG
        INTO :LETZTER;
        ENDE = COALESCE(HEUTE, CAST(RDB$GET_CONTEXT('USER_SESSION', 'PROGRAMMDATUM') AS DATE),
            CURRENT_DATE);
        IF (LETZTER IS NOT NULL AND LETZTER > ENDE) THEN
            ENDE = LETZTER;
        IF (ENDE < KALBUNG) THEN
            ENDE = KALBUNG;
        IF (TROCKEN IS NULL) THEN
        BEGIN
            SELECT S.TROCKEN FROM T_STAMMDATEN S WHERE S.ID = :TIER_ID INTO :TROCKEN;
            IF (TROCKEN < KALBUNG) THEN
                TROCKEN = NULL;
        END
        IF (TROCKEN IS NULL) THEN
        BEGIN
            SELECT T.TROCKEN FROM P_GET_TROCKENSTELLEN(:TIER_ID) T INTO :TROCKEN;
            IF (TROCKEN < KALBUNG) THEN
                TROCKEN = NULL;
        END
    END
    SUSPEND;
END^
SET TERM ; ^
-=#=-
-- P_GET_MLP_TIER_LAKTATION: the test days of one lactation in date order, from its calving (a
-- test day on the calving day belongs to the new lactation) up to the next calving.
TEST: PROCEDURE(P_GET_MLP_TIER_LAKTATION)
SET TERM ^ ;
CREATE PROCEDURE P_GET_MLP_TIER_LAKTATION (TIER_ID INTEGER, LAKTATION INTEGER)
RETURNS (
    DATUM DATE,
    TYP CHAR(2),
    MILCH NUMERIC(9, 1),
    FETT NUMERIC(9, 2),
    EIWEIS NUMERIC(9, 2),
    ZELLZAHL SMALLINT,
    HARNSTOFF SMALLINT,
    LACTOSE NUMERIC(9, 2),
    TROCKENMASSE NUMERIC(9, 2))
AS
DECLARE VARIABLE KALBUNG DATE;
DECLARE VARIABLE NKALBUNG DATE;
BEGIN
    SELECT D.KALBUNG, D.NKALBUNG FROM P_GET_MLP_TIER_LAK_DAUER(:TIER_ID, :LAKTATION) D
    INTO :KALBUNG, :NKALBUNG;
    IF (KALBUNG IS NULL) THEN
        EXIT;
    FOR SELECT P.DATUM, W.TYP, W.MILCH, W.FETT, W.EIWEIS, W.ZELLZAHL, W.HARNSTOFF, W.LACTOSE,
               W.TROCKENMASSE
        FROM T_PROBEMELKEN_WERTE W
        JOIN T_PROBEMELKEN P ON P.ID = W.PROBEMELKEN
        WHERE W.TIER = :TIER_ID AND P.DATUM >= :KALBUNG
          AND (:NKALBUNG IS NULL OR P.DATUM < :NKALBUNG)
        ORDER BY P.DATUM, W.ID
        INTO :DATUM, :TYP, :MILCH, :FETT, :EIWEIS, :ZELLZAHL, :HARNSTOFF, :LACTOSE,
             :TROCKENMASSE
    DO
        SUSPEND;
END^
SET TERM ; ^
-=#=-
-- P_GET_MLP_TIER_LAKT_LEI: one row per calving in number order with the lactation's yields as
-- the last test day with a lactation yield gives them. The test day keeps the lactation's fat
-- and protein in % (as the milk-recording window enters them); LFETT/LEIWEIS are the kg from
-- the milk, LFETTPRO/LEIWEISPRO the stored percentages.
-- A lactation without such a test day has empty yields.
TEST: PROCEDURE(P_GET_MLP_TIER_LAKT_LEI)
SET TERM ^ ;
CREATE PROCEDURE P_GET_MLP_TIER_LAKT_LEI (TIER_ID INTEGER)
RETURNS (
    LAK INTEGER,
    KALBUNG DATE,
    TROCKEN DATE,
    TAGE INTEGER,
    LMILCH BIGINT,
    LFETT BIGINT,
    LEIWEIS BIGINT,
    LFETTPRO NUMERIC(9, 2),
    LEIWEISPRO NUMERIC(9, 2))
AS
DECLARE VARIABLE NKALBUNG DATE;
DECLARE VARIABLE FETT NUMERIC(9, 2);
DECLARE VARIABLE EIWEIS NUMERIC(9, 2);
BEGIN
    FOR SELECT K.NR, K.DATUM FROM T_KALBUNGEN K
        WHERE K.TIER = :TIER_ID
        ORDER BY K.NR, K.DATUM
        INTO :LAK, :KALBUNG
    DO
    BEGIN
        -- A calving stores the dry-off before it: the lactation's is the next calving's.
        NKALBUNG = NULL;
        TROCKEN = NULL;
        SELECT FIRST 1 K.DATUM, K.TROCKEN FROM T_KALBUNGEN K
        WHERE K.TIER = :TIER_ID AND K.DATUM > :KALBUNG
        ORDER BY K.DATUM
        INTO :NKALBUNG, :TROCKEN;
        IF (TROCKEN < KALBUNG) THEN
            TROCKEN = NULL;
        TAGE = NULL;
        LMILCH = NULL;
        FETT = NULL;
        EIWEIS = NULL;
        SELECT FIRST 1 W.LTAGE, W.LMILCH, W.LFETT, W.LEIWEIS
        FROM T_PROBEMELKEN_WERTE W
        JOIN T_PROBEMELKEN P ON P.ID = W.PROBEMELKEN
        WHERE W.TIER = :TIER_ID AND W.LMILCH > 0 AND P.DATUM >= :KALBUNG
          AND (:NKALBUNG IS NULL OR P.DATUM < :NKALBUNG)
        ORDER BY P.DATUM DESC, W.ID DESC
        INTO :TAGE, :LMILCH, :FETT, :EIWEIS;
        LFETT = CAST(LMILCH * FETT / 100 AS BIGINT);
        LEIWEIS = CAST(LMILCH * EIWEIS / 100 AS BIGINT);
        LFETTPRO = FETT;
        LEIWEISPRO = EIWEIS;
        SUSPEND;
    END
END^
SET TERM ; ^
-=#=-
-- P_GET_BESAMUNGEN_ZEITRAUM: the inseminations of the animal from K1 on and before K2 (no end
-- when K2 is NULL), in date order.
TEST: PROCEDURE(P_GET_BESAMUNGEN_ZEITRAUM)
SET TERM ^ ;
CREATE PROCEDURE P_GET_BESAMUNGEN_ZEITRAUM (TIER_ID INTEGER, K1 DATE, K2 DATE)
RETURNS (NR SMALLINT, STIER VARCHAR(15), NUMMER VARCHAR(15), B_DATUM DATE)
AS
BEGIN
    FOR SELECT B.NR, B.STIER, B.NUMMER, B.DATUM FROM T_BESAMUNGEN B
        WHERE B.TIER = :TIER_ID AND B.DATUM >= :K1 AND (:K2 IS NULL OR B.DATUM < :K2)
        ORDER BY B.DATUM, B.NR
        INTO :NR, :STIER, :NUMMER, :B_DATUM
    DO
        SUSPEND;
END^
SET TERM ; ^
