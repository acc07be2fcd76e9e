-- One animal per ear-tag number: "DE 09 123 45678" and "DE0912345678" are the same tag. NULL
-- (a tag the codecs cannot read) may occur any number of times.
--
-- The trigger refuses a second animal with the number and names the first one's spelling
-- (the exception's message fills the "%s" of its German text). The constraint stands behind
-- it for rows of transactions that do not see each other yet. A database that already holds
-- two animals with one number is brought up without the constraint rather than refused or
-- changed behind the user's back; the trigger still keeps further animals from sharing it.
TEST: RDB$EXCEPTIONS(RDB$EXCEPTION_NAME = 'E_STAMMDATEN_NUMMER_NUM')
CREATE EXCEPTION E_STAMMDATEN_NUMMER_NUM 'Diese Ohrmarkennummer hat schon ein anderes Tier.';
-=#=-
TEST: TRIGGER(TR_STAMMDATEN_NUMMER_EINMAL)
SET TERM ^ ;
CREATE TRIGGER TR_STAMMDATEN_NUMMER_EINMAL FOR T_STAMMDATEN
ACTIVE BEFORE INSERT OR UPDATE POSITION 6 AS
DECLARE VARIABLE ANDERE VARCHAR(20);
BEGIN
    IF (NEW.NUMMER_NUM IS NOT NULL
        AND (INSERTING OR NEW.NUMMER_NUM IS DISTINCT FROM OLD.NUMMER_NUM)) THEN
    BEGIN
        SELECT FIRST 1 NUMMER FROM T_STAMMDATEN
        WHERE NUMMER_NUM = NEW.NUMMER_NUM AND ID IS DISTINCT FROM NEW.ID
        INTO :ANDERE;
        IF (ANDERE IS NOT NULL) THEN
            EXCEPTION E_STAMMDATEN_NUMMER_NUM ANDERE;
    END
END^
SET TERM ; ^
-=#=-
TEST: RDB$RELATION_CONSTRAINTS(RDB$CONSTRAINT_NAME = 'I_STAMMDATEN_NUMMER_NUM'
    OR EXISTS (SELECT 1 FROM T_STAMMDATEN A JOIN T_STAMMDATEN B
               ON B.NUMMER_NUM = A.NUMMER_NUM AND B.ID > A.ID))
ALTER TABLE T_STAMMDATEN ADD CONSTRAINT I_STAMMDATEN_NUMMER_NUM UNIQUE (NUMMER_NUM);
-=#=-
TEST: T_DB_FEHLER(CONSTR = 'E_STAMMDATEN_NUMMER_NUM')
INSERT INTO T_DB_FEHLER (CONSTR, BESCHREIBUNG) VALUES ('E_STAMMDATEN_NUMMER_NUM',
'Ein Tier mit dieser Ohrmarkennummer ist bereits vorhanden: "%s".');
-=#=-
TEST: T_DB_FEHLER(CONSTR = 'I_STAMMDATEN_NUMMER_NUM')
INSERT INTO T_DB_FEHLER (CONSTR, BESCHREIBUNG) VALUES ('I_STAMMDATEN_NUMMER_NUM',
'Ein Tier mit dieser Ohrmarkennummer ist bereits vorhanden, in anderer Schreibweise.');
