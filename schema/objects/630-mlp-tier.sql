-- An animal's milk-recording results in date order. Each calving starts a lactation with a
-- heading row (KALBTEXT set, DATUM the calving) that a blank row (no KALBTEXT, no DATUM)
-- parts from what came before; the other rows are test days (TYP 1N a result, 2T dry,
-- 2A missed, 2K calved). A calving on a test day comes before that test day.
TEST: PROCEDURE(P_GET_MLP_TIER)
SET TERM ^ ;
CREATE PROCEDURE P_GET_MLP_TIER (TIER INTEGER)
RETURNS (
    KALBTEXT VARCHAR(100),
    NUMMER SMALLINT,
    DATUM DATE,
    TYP CHAR(2),
    MILCHWERT SMALLINT,
    MILCH NUMERIC(9, 1),
    FETT NUMERIC(9, 2),
    EIWEIS NUMERIC(9, 2),
    ZELLZAHL SMALLINT,
    HARNSTOFF SMALLINT,
    LACTOSE NUMERIC(9, 2),
    TROCKENMASSE NUMERIC(9, 2),
    LTAGE SMALLINT,
    LMILCH BIGINT,
    LFETT NUMERIC(9, 2),
    LEIWEIS NUMERIC(9, 2))
AS
DECLARE VARIABLE ART SMALLINT;
DECLARE VARIABLE NR SMALLINT;
DECLARE VARIABLE ZEILEN INTEGER;
DECLARE VARIABLE KALBUNG DATE;
BEGIN
    ZEILEN = 0;
    FOR SELECT 0, K.NR, K.DATUM, CAST(NULL AS SMALLINT), CAST(NULL AS CHAR(2)),
               CAST(NULL AS SMALLINT), CAST(NULL AS NUMERIC(9, 1)),
               CAST(NULL AS NUMERIC(9, 2)), CAST(NULL AS NUMERIC(9, 2)),
               CAST(NULL AS SMALLINT), CAST(NULL AS SMALLINT), CAST(NULL AS NUMERIC(9, 2)),
               CAST(NULL AS NUMERIC(9, 2)), CAST(NULL AS SMALLINT), CAST(NULL AS BIGINT),
               CAST(NULL AS NUMERIC(9, 2)), CAST(NULL AS NUMERIC(9, 2))
        FROM T_KALBUNGEN K
        WHERE K.TIER = :TIER
        UNION ALL
        SELECT 1, CAST(NULL AS SMALLINT), P.DATUM, P.NUMMER, W.TYP, W.MILCHWERT, W.MILCH,
               W.FETT, W.EIWEIS, W.ZELLZAHL, W.HARNSTOFF, W.LACTOSE, W.TROCKENMASSE, W.LTAGE,
               W.LMILCH, W.LFETT, W.LEIWEIS
        FROM T_PROBEMELKEN_WERTE W
        JOIN T_PROBEMELKEN P ON P.ID = W.PROBEMELKEN
        WHERE W.TIER = :TIER
        ORDER BY 3, 1, 2
        INTO :ART, :NR, :DATUM, :NUMMER, :TYP, :MILCHWERT, :MILCH, :FETT, :EIWEIS, :ZELLZAHL,
             :HARNSTOFF, :LACTOSE, :TROCKENMASSE, :LTAGE, :LMILCH, :LFETT, :LEIWEIS
    DO
    BEGIN
        KALBTEXT = NULL;
        IF (ART = 0) THEN
        BEGIN
            IF (ZEILEN > 0) THEN
            BEGIN
                -- the blank row before a new lactation (the other columns are empty)
                KALBUNG = DATUM;
                DATUM = NULL;
                SUSPEND;
                DATUM = KALBUNG;
            END
            KALBTEXT = NR || '. Laktation - Kalbung am '
                || LPAD(EXTRACT(DAY FROM DATUM), 2, '0') || '.'
                || LPAD(EXTRACT(MONTH FROM DATUM), 2, '0') || '.'
                || EXTRACT(YEAR FROM DATUM);
        END
        SUSPEND;
        ZEILEN = ZEILEN + 1;
    END
END^
SET TERM ; ^
