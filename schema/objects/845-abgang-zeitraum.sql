-- A departure ends the animal's open farm-site period on its day, so what counts the herd by
-- the periods does not count her after she left. Moving the departure moves the end of the
-- period it had ended; removing it reopens that period, unless she was bought back: a purchase
-- after the departure keeps the end and begins a new period on the same site on the purchase
-- day. A period that begins after the departure is left for the animal window's check.
TEST: TRIGGER(TR_STAMMDATEN_ABGANG_ZEITRAUM)
SET TERM ^ ;
CREATE TRIGGER TR_STAMMDATEN_ABGANG_ZEITRAUM FOR T_STAMMDATEN
ACTIVE AFTER UPDATE POSITION 20 AS
BEGIN
    IF (NEW.VERKAUFT IS DISTINCT FROM OLD.VERKAUFT) THEN
    BEGIN
        IF (NEW.VERKAUFT IS NULL AND NEW.GEKAUFT > OLD.VERKAUFT) THEN
            INSERT INTO T_STAELLE (TIER, STALL, VON)
            SELECT P.TIER, P.STALL, NEW.GEKAUFT FROM T_STAELLE P
            WHERE P.TIER = NEW.ID
              AND P.BIS = OLD.VERKAUFT
              AND NOT EXISTS (SELECT 1 FROM T_STAELLE Q WHERE Q.TIER = P.TIER AND Q.VON > P.VON);
        ELSE
            UPDATE T_STAELLE P SET BIS = NEW.VERKAUFT
            WHERE P.TIER = NEW.ID
              AND (P.BIS IS NULL OR P.BIS = OLD.VERKAUFT)
              AND (NEW.VERKAUFT IS NULL OR P.VON <= NEW.VERKAUFT)
              AND NOT EXISTS (SELECT 1 FROM T_STAELLE Q WHERE Q.TIER = P.TIER AND Q.VON > P.VON);
    END
END^
SET TERM ; ^
