-- P_GET_ZWKZ_BESTAND: every calving of every animal of the database with its gestation length
-- and the interval to the calving before, as P_GET_ZWKZ_TIER computes them per animal (empty
-- where not known: a first calving has no interval). Animals that left the herd keep their
-- calvings in the years they were here; an animal without a breed counts like any other.
TEST: PROCEDURE(P_GET_ZWKZ_BESTAND)
SET TERM ^ ;
CREATE PROCEDURE P_GET_ZWKZ_BESTAND
RETURNS (TIER_ID INTEGER, KALB_DATUM DATE, TRAGZEIT INTEGER, ZWKZ INTEGER)
AS
BEGIN
    FOR SELECT DISTINCT K.TIER FROM T_KALBUNGEN K INTO :TIER_ID
    DO
        FOR SELECT Z.KALBUNG, Z.TRAGZEIT, Z.ZWKZ FROM P_GET_ZWKZ_TIER(:TIER_ID) Z
            INTO :KALB_DATUM, :TRAGZEIT, :ZWKZ
        DO
            SUSPEND;
END^
SET TERM ; ^
