-- Moving an animal to another farm site, deleting an animal, preparing the data after a
-- connect.
--
-- P_DO_TIER_BETRIEB_WECHSEL records the move of animal TIER_ID to site STALL on DATUM in
-- T_STAELLE and returns one row:
--   STATUS 'E'  refused: no such animal or site, no date, or the animal stands there already
--          'F'  not recorded: later periods exist (call again with FORCE = 'T')
--          'N'  recorded although later periods exist; no reports are prepared
--          'H'  recorded as the latest move
--   HIT_AB, HIT_ZU  'T' when a departure from the giving / an arrival at the receiving
--                   holding is to be reported (status H, the holdings' numbers differ)
--   BNR_AB, BNR_ZU  the registration numbers of the giving and the receiving holding
-- The period in which DATUM falls is split at DATUM (or takes the new site when it begins on
-- DATUM); a date before the first period or in a gap gets a period up to the next one.
TEST: PROCEDURE(P_DO_TIER_BETRIEB_WECHSEL)
SET TERM ^ ;
CREATE PROCEDURE P_DO_TIER_BETRIEB_WECHSEL (
    TIER_ID INTEGER,
    DATUM DATE,
    STALL INTEGER,
    FORCE CHAR(1))
RETURNS (
    STATUS CHAR(1),
    HIT_ZU CHAR(1),
    HIT_AB CHAR(1),
    BNR_ZU VARCHAR(15),
    BNR_AB VARCHAR(15))
AS
DECLARE VARIABLE AKT_ID INTEGER;
DECLARE VARIABLE AKT_VON DATE;
DECLARE VARIABLE AKT_BIS DATE;
DECLARE VARIABLE AKT_STALL INTEGER;
DECLARE VARIABLE ALT_STALL INTEGER;
DECLARE VARIABLE NAECHSTER_VON DATE;
DECLARE VARIABLE SPAETER INTEGER;
BEGIN
    STATUS = 'E';
    HIT_ZU = 'F';
    HIT_AB = 'F';
    BNR_ZU = NULL;
    BNR_AB = NULL;
    IF (TIER_ID IS NULL OR DATUM IS NULL OR STALL IS NULL
        OR NOT EXISTS (SELECT 1 FROM T_STAMMDATEN S WHERE S.ID = :TIER_ID)
        OR NOT EXISTS (SELECT 1 FROM T_BETRIEBSSTAETTEN B WHERE B.ID = :STALL)) THEN
    BEGIN
        SUSPEND;
        EXIT;
    END

    -- The period in which DATUM falls.
    SELECT FIRST 1 P.ID, P.VON, P.BIS, P.STALL FROM T_STAELLE P
    WHERE P.TIER = :TIER_ID AND P.VON <= :DATUM AND (P.BIS IS NULL OR P.BIS > :DATUM)
    ORDER BY P.VON DESC
    INTO :AKT_ID, :AKT_VON, :AKT_BIS, :AKT_STALL;
    IF (AKT_STALL = STALL) THEN
    BEGIN
        SUSPEND;
        EXIT;
    END

    SELECT COUNT(*) FROM T_STAELLE P WHERE P.TIER = :TIER_ID AND P.VON > :DATUM
    INTO :SPAETER;
    IF (SPAETER > 0 AND FORCE IS DISTINCT FROM 'T') THEN
    BEGIN
        STATUS = 'F';
        SUSPEND;
        EXIT;
    END

    -- Where the animal stood the day before: the giving site.
    SELECT FIRST 1 P.STALL FROM T_STAELLE P
    WHERE P.TIER = :TIER_ID AND P.VON < :DATUM AND (P.BIS IS NULL OR P.BIS >= :DATUM)
    ORDER BY P.VON DESC
    INTO :ALT_STALL;

    IF (AKT_ID IS NULL) THEN
    BEGIN
        SELECT MIN(P.VON) FROM T_STAELLE P WHERE P.TIER = :TIER_ID AND P.VON > :DATUM
        INTO :NAECHSTER_VON;
        INSERT INTO T_STAELLE (TIER, STALL, VON, BIS)
        VALUES (:TIER_ID, :STALL, :DATUM, :NAECHSTER_VON);
    END
    ELSE IF (AKT_VON = DATUM) THEN
        UPDATE T_STAELLE SET STALL = :STALL WHERE ID = :AKT_ID;
    ELSE
    BEGIN
        UPDATE T_STAELLE SET BIS = :DATUM WHERE ID = :AKT_ID;
        INSERT INTO T_STAELLE (TIER, STALL, VON, BIS)
        VALUES (:TIER_ID, :STALL, :DATUM, :AKT_BIS);
    END

    IF (SPAETER > 0) THEN
        STATUS = 'N';
    ELSE
    BEGIN
        STATUS = 'H';
        SELECT NULLIF(TRIM(G.NUMMER), '') FROM T_BETRIEBSSTAETTEN B
        LEFT JOIN T_BETRIEBSGRUPPEN G ON G.ID = B.GRUPPE
        WHERE B.ID = :STALL
        INTO :BNR_ZU;
        IF (ALT_STALL IS NOT NULL) THEN
        BEGIN
            SELECT NULLIF(TRIM(G.NUMMER), '') FROM T_BETRIEBSSTAETTEN B
            LEFT JOIN T_BETRIEBSGRUPPEN G ON G.ID = B.GRUPPE
            WHERE B.ID = :ALT_STALL
            INTO :BNR_AB;
            IF (BNR_AB IS DISTINCT FROM BNR_ZU) THEN
            BEGIN
                IF (BNR_AB IS NOT NULL) THEN
                    HIT_AB = 'T';
                IF (BNR_ZU IS NOT NULL) THEN
                    HIT_ZU = 'T';
            END
        END
    END
    SUSPEND;
END^
SET TERM ; ^
-=#=-
-- Deletes the animal; its dependent rows follow through their ON DELETE CASCADE keys. Queued
-- reports that name it only by its ear-tag number go too.
TEST: PROCEDURE(P_DO_TIER_LOESCHEN)
SET TERM ^ ;
CREATE PROCEDURE P_DO_TIER_LOESCHEN (ID INTEGER)
AS
DECLARE VARIABLE NUMMER VARCHAR(20);
BEGIN
    SELECT S.NUMMER FROM T_STAMMDATEN S WHERE S.ID = :ID INTO :NUMMER;
    IF (NUMMER IS NOT NULL) THEN
        DELETE FROM T_HITMELDUNGEN M WHERE M.TIER IS NULL AND M.LOM = :NUMMER;
    DELETE FROM T_STAMMDATEN S WHERE S.ID = :ID;
END^
SET TERM ; ^
-=#=-
-- Run after every connect of the program: the farm needs at least one farm group and one
-- farm site, and exactly one standard site, before animals can be placed.
TEST: PROCEDURE(P_INIT_DATEN)
SET TERM ^ ;
CREATE PROCEDURE P_INIT_DATEN
AS
DECLARE VARIABLE GRUPPE INTEGER;
DECLARE VARIABLE STALL INTEGER;
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM T_BETRIEBSGRUPPEN)) THEN
        INSERT INTO T_BETRIEBSGRUPPEN (ID, BEZEICHNUNG, NUMMER, GV)
        VALUES (GEN_ID(G_BETRIEBSGRUPPEN, 1), 'Betrieb', NULL, 'T');
    IF (NOT EXISTS (SELECT 1 FROM T_BETRIEBSSTAETTEN)) THEN
    BEGIN
        SELECT MIN(G.ID) FROM T_BETRIEBSGRUPPEN G INTO :GRUPPE;
        INSERT INTO T_BETRIEBSSTAETTEN (BEZEICHNUNG, GRUPPE, STANDARD)
        VALUES ('Stall', :GRUPPE, 'T');
    END
    ELSE IF (NOT EXISTS (SELECT 1 FROM T_BETRIEBSSTAETTEN B WHERE B.STANDARD = 'T')) THEN
    BEGIN
        SELECT MIN(B.ID) FROM T_BETRIEBSSTAETTEN B INTO :STALL;
        UPDATE T_BETRIEBSSTAETTEN SET STANDARD = 'T' WHERE ID = :STALL;
    END
END^
SET TERM ; ^
