-- The SQL of user lists and search masks is built here and nowhere else. A design is outside
-- input (it may come from a file), so every identifier is looked up in the catalogue, every
-- operator, connector and direction must be one of the fixed sets, and every operand becomes a
-- quoted literal (IN lists split into literals). Anything else raises I_LISTEN_DESIGN with the
-- reason. An operand may not hold "#": the farm-site marker #...# must stay the first pair.
-- The longest designs (1000 characters per definition text) give at most about 7500
-- characters of SQL; SQL and SQL_SW hold 8000.
TEST: RDB$EXCEPTIONS(RDB$EXCEPTION_NAME = 'I_LISTEN_DESIGN')
CREATE EXCEPTION I_LISTEN_DESIGN 'Die Listendefinition ist fehlerhaft.';
-=#=-
TEST: T_DB_FEHLER(CONSTR = 'I_LISTEN_DESIGN')
-- The exception's own message names the reason.
INSERT INTO T_DB_FEHLER (CONSTR, BESCHREIBUNG) VALUES ('I_LISTEN_DESIGN',
'Diese Angaben sind nicht möglich:
%s');
-=#=-
TEST: RDB$RELATION_FIELDS(RDB$RELATION_NAME = 'T_LISTEN' AND RDB$FIELD_NAME = 'SQL'
    AND RDB$FIELD_SOURCE IN (SELECT F.RDB$FIELD_NAME FROM RDB$FIELDS F
        WHERE F.RDB$CHARACTER_LENGTH >= 8000))
ALTER TABLE T_LISTEN ALTER SQL TYPE VARCHAR(8000);
-=#=-
TEST: RDB$RELATION_FIELDS(RDB$RELATION_NAME = 'T_LISTEN' AND RDB$FIELD_NAME = 'SQL_SW'
    AND RDB$FIELD_SOURCE IN (SELECT F.RDB$FIELD_NAME FROM RDB$FIELDS F
        WHERE F.RDB$CHARACTER_LENGTH >= 8000))
ALTER TABLE T_LISTEN ALTER SQL_SW TYPE VARCHAR(8000);
-=#=-
TEST: RDB$RELATION_FIELDS(RDB$RELATION_NAME = 'T_MASKEN' AND RDB$FIELD_NAME = 'QUERY'
    AND RDB$FIELD_SOURCE IN (SELECT F.RDB$FIELD_NAME FROM RDB$FIELDS F
        WHERE F.RDB$CHARACTER_LENGTH >= 4000))
ALTER TABLE T_MASKEN ALTER QUERY TYPE VARCHAR(4000);
-=#=-
-- The tokens of a definition text, cut at ";" (no escaping); NR counts from 1.
TEST: PROCEDURE(P_DESIGN_TOKENS)
SET TERM ^ ;
CREATE PROCEDURE P_DESIGN_TOKENS (TEXT VARCHAR(1000))
RETURNS (NR INTEGER, TOKEN VARCHAR(1000))
AS
DECLARE VARIABLE REST VARCHAR(1000);
DECLARE VARIABLE P INTEGER;
BEGIN
    NR = 0;
    REST = COALESCE(TEXT, '');
    WHILE (CHAR_LENGTH(REST) > 0) DO
    BEGIN
        P = POSITION(';' IN REST);
        IF (P = 0) THEN
        BEGIN
            TOKEN = REST;
            REST = '';
        END
        ELSE
        BEGIN
            TOKEN = SUBSTRING(REST FROM 1 FOR P - 1);
            REST = SUBSTRING(REST FROM P + 1);
        END
        NR = NR + 1;
        SUSPEND;
    END
END^
SET TERM ; ^
-=#=-
-- The groups of a definition text: BREITE tokens each (4 for conditions, 2 for sort orders);
-- tokens missing at the end of the text are empty.
TEST: PROCEDURE(P_DESIGN_GRUPPEN)
SET TERM ^ ;
CREATE PROCEDURE P_DESIGN_GRUPPEN (TEXT VARCHAR(1000), BREITE INTEGER)
RETURNS (T1 VARCHAR(1000), T2 VARCHAR(1000), T3 VARCHAR(1000), T4 VARCHAR(1000))
AS
DECLARE VARIABLE NR INTEGER;
DECLARE VARIABLE TOKEN VARCHAR(1000);
DECLARE VARIABLE POS INTEGER;
BEGIN
    T1 = NULL;
    FOR SELECT NR, TOKEN FROM P_DESIGN_TOKENS(:TEXT) INTO :NR, :TOKEN DO
    BEGIN
        POS = MOD(NR - 1, BREITE);
        IF (POS = 0) THEN
        BEGIN
            T1 = TOKEN;
            T2 = '';
            T3 = '';
            T4 = '';
        END
        ELSE IF (POS = 1) THEN
            T2 = TOKEN;
        ELSE IF (POS = 2) THEN
            T3 = TOKEN;
        ELSE
            T4 = TOKEN;
        IF (POS = BREITE - 1) THEN
        BEGIN
            SUSPEND;
            T1 = NULL;
        END
    END
    IF (T1 IS NOT NULL) THEN
        SUSPEND;
END^
SET TERM ; ^
-=#=-
-- One operand as a quoted SQL literal. A text enclosed in single quotes is taken without them
-- ('' inside stands for one quote); a number field takes a decimal comma as the point.
TEST: PROCEDURE(P_DESIGN_WERT)
SET TERM ^ ;
CREATE PROCEDURE P_DESIGN_WERT (WERT VARCHAR(1000), NUMERISCH CHAR(1))
RETURNS (LITERAL VARCHAR(2100))
AS
DECLARE VARIABLE T VARCHAR(1000);
BEGIN
    T = TRIM(COALESCE(WERT, ''));
    IF (CHAR_LENGTH(T) >= 2 AND SUBSTRING(T FROM 1 FOR 1) = ''''
        AND SUBSTRING(T FROM CHAR_LENGTH(T) FOR 1) = '''') THEN
        T = REPLACE(SUBSTRING(T FROM 2 FOR CHAR_LENGTH(T) - 2), '''''', '''');
    IF (POSITION('#' IN T) > 0) THEN
        EXCEPTION I_LISTEN_DESIGN 'Das Zeichen # ist in einer Bedingung nicht erlaubt.';
    IF (NUMERISCH = 'T') THEN
        T = REPLACE(T, ',', '.');
    LITERAL = '''' || REPLACE(T, '''', '''''') || '''';
    SUSPEND;
END^
SET TERM ; ^
-=#=-
-- One condition: the checked field expression, the operator of the fixed set and the operand as
-- literal(s). IN and NOT IN take a list separated by "," (brackets around it are optional).
TEST: PROCEDURE(P_DESIGN_BEDINGUNG)
SET TERM ^ ;
CREATE PROCEDURE P_DESIGN_BEDINGUNG (
    FELD VARCHAR(40), TITEL VARCHAR(50), OP VARCHAR(1000), WERT VARCHAR(1000), NUMERISCH CHAR(1))
RETURNS (BEDINGUNG VARCHAR(3200))
AS
DECLARE VARIABLE T VARCHAR(1000);
DECLARE VARIABLE TEIL VARCHAR(1000);
DECLARE VARIABLE C CHAR(1);
DECLARE VARIABLE I INTEGER;
DECLARE VARIABLE IN_TEXT SMALLINT;
DECLARE VARIABLE LISTE VARCHAR(3000);
DECLARE VARIABLE L VARCHAR(2100);
BEGIN
    IF (OP IS NULL) THEN
        OP = '';
    IF (OP IN ('IS NULL', 'IS NOT NULL')) THEN
        BEDINGUNG = FELD || ' ' || OP;
    ELSE IF (OP IN ('=', '<', '>', '<=', '>=', '<>')) THEN
    BEGIN
        IF (CHAR_LENGTH(TRIM(COALESCE(WERT, ''))) = 0) THEN
            EXCEPTION I_LISTEN_DESIGN 'Die Bedingung zum Feld "' || TITEL || '" braucht einen Wert.';
        SELECT LITERAL FROM P_DESIGN_WERT(:WERT, :NUMERISCH) INTO :L;
        BEDINGUNG = FELD || ' ' || OP || ' ' || L;
    END
    ELSE IF (OP IN ('IN', 'NOT IN')) THEN
    BEGIN
        T = TRIM(COALESCE(WERT, ''));
        IF (CHAR_LENGTH(T) >= 2 AND SUBSTRING(T FROM 1 FOR 1) = '('
            AND SUBSTRING(T FROM CHAR_LENGTH(T) FOR 1) = ')') THEN
            T = SUBSTRING(T FROM 2 FOR CHAR_LENGTH(T) - 2);
        -- Split at commas outside quoted text; a doubled quote toggles twice.
        LISTE = '';
        TEIL = '';
        IN_TEXT = 0;
        I = 1;
        WHILE (I <= CHAR_LENGTH(T) + 1) DO
        BEGIN
            IF (I <= CHAR_LENGTH(T)) THEN
                C = SUBSTRING(T FROM I FOR 1);
            IF (I > CHAR_LENGTH(T) OR (C = ',' AND IN_TEXT = 0)) THEN
            BEGIN
                IF (CHAR_LENGTH(TRIM(TEIL)) > 0) THEN
                BEGIN
                    SELECT LITERAL FROM P_DESIGN_WERT(:TEIL, 'F') INTO :L;
                    IF (CHAR_LENGTH(LISTE) > 0) THEN
                        LISTE = LISTE || ', ';
                    LISTE = LISTE || L;
                END
                TEIL = '';
            END
            ELSE
            BEGIN
                IF (C = '''') THEN
                    IN_TEXT = 1 - IN_TEXT;
                TEIL = TEIL || C;
            END
            I = I + 1;
        END
        IF (CHAR_LENGTH(LISTE) = 0) THEN
            EXCEPTION I_LISTEN_DESIGN 'Die Liste zum Feld "' || TITEL || '" ist leer.';
        BEDINGUNG = FELD || ' ' || OP || ' (' || LISTE || ')';
    END
    ELSE
        EXCEPTION I_LISTEN_DESIGN 'Der Vergleich "' || SUBSTRING(OP FROM 1 FOR 20)
            || '" ist nicht erlaubt.';
    SUSPEND;
END^
SET TERM ; ^
-=#=-
-- A field identifier of a design ("Q1.NAME" or "Q1NAME") checked against the catalogue for the
-- chosen sources: its SQL expression, result column name, title, type and sort flag.
TEST: PROCEDURE(P_DESIGN_FELD)
SET TERM ^ ;
CREATE PROCEDURE P_DESIGN_FELD (
    FELD VARCHAR(1000), QUELLE1 INTEGER, QUELLE2 INTEGER, QUELLE3 INTEGER)
RETURNS (AUSDRUCK VARCHAR(40), SPALTE VARCHAR(40), TITEL VARCHAR(50), TYP VARCHAR(31),
    SORTIERBAR CHAR(1), KATALOG_ID INTEGER)
AS
DECLARE VARIABLE N CHAR(1);
DECLARE VARIABLE Q INTEGER;
DECLARE VARIABLE REST VARCHAR(1000);
DECLARE VARIABLE SPALTE_KATALOG VARCHAR(31);
BEGIN
    N = SUBSTRING(COALESCE(FELD, '') FROM 2 FOR 1);
    REST = SUBSTRING(COALESCE(FELD, '') FROM 3);
    IF (SUBSTRING(REST FROM 1 FOR 1) = '.') THEN
        REST = SUBSTRING(REST FROM 2);
    Q = NULL;
    IF (SUBSTRING(COALESCE(FELD, '') FROM 1 FOR 1) = 'Q') THEN
        Q = DECODE(N, '1', QUELLE1, '2', QUELLE2, '3', QUELLE3, NULL);
    KATALOG_ID = NULL;
    IF (Q IS NOT NULL AND CHAR_LENGTH(REST) BETWEEN 1 AND 31) THEN
        SELECT F.ID, F.FELD, F.TEXT, F.TYP, F.SORTIERBAR FROM T_DESIGN_LISTEN_FELDER F
        WHERE F.QUELLE = :Q AND F.FELD = :REST
        INTO :KATALOG_ID, :SPALTE_KATALOG, :TITEL, :TYP, :SORTIERBAR;
    IF (KATALOG_ID IS NULL) THEN
        EXCEPTION I_LISTEN_DESIGN 'Das Feld "' || SUBSTRING(COALESCE(FELD, '') FROM 1 FOR 40)
            || '" gibt es in den Datenquellen der Liste nicht.';
    AUSDRUCK = 'Q' || N || '.' || SPALTE_KATALOG;
    SPALTE = 'Q' || N || SPALTE_KATALOG;
    SUSPEND;
END^
SET TERM ; ^
-=#=-
TEST: PROCEDURE(P_GET_DESIGN_FELDER)
SET TERM ^ ;
CREATE PROCEDURE P_GET_DESIGN_FELDER (QUELLE1 INTEGER, QUELLE2 INTEGER, QUELLE3 INTEGER)
RETURNS (KOMBI VARCHAR(103), FELD VARCHAR(31), BREITE INTEGER, TEXT VARCHAR(50),
    SORTIERUNG CHAR(1))
AS
DECLARE VARIABLE N INTEGER;
DECLARE VARIABLE Q INTEGER;
DECLARE VARIABLE QTEXT VARCHAR(50);
DECLARE VARIABLE MEHRFACH SMALLINT;
BEGIN
    N = 1;
    WHILE (N <= 3) DO
    BEGIN
        Q = DECODE(N, 1, QUELLE1, 2, QUELLE2, QUELLE3);
        IF (Q = 0) THEN
            Q = NULL;
        -- A source without the ones before it is no source (as the wizard keeps them).
        IF (N >= 2 AND COALESCE(QUELLE1, 0) = 0) THEN
            Q = NULL;
        IF (N = 3 AND COALESCE(QUELLE2, 0) = 0) THEN
            Q = NULL;
        IF (Q IS NOT NULL) THEN
        BEGIN
            MEHRFACH = IIF((IIF(QUELLE1 = Q, 1, 0) + IIF(QUELLE2 = Q, 1, 0)
                + IIF(QUELLE3 = Q, 1, 0)) > 1, 1, 0);
            SELECT TEXT FROM T_DESIGN_LISTEN_QUELLEN WHERE ID = :Q INTO :QTEXT;
            FOR SELECT F.FELD, F.BREITE, F.TEXT, F.SORTIERBAR FROM T_DESIGN_LISTEN_FELDER F
                WHERE F.QUELLE = :Q ORDER BY F.ID
                INTO :FELD, :BREITE, :TEXT, :SORTIERUNG
            DO BEGIN
                IF (MEHRFACH = 1) THEN
                    KOMBI = TEXT || ' (' || N || ': ' || SUBSTRING(COALESCE(QTEXT, '') FROM 1 FOR 47)
                        || ')';
                ELSE
                    KOMBI = TEXT || ' (' || COALESCE(QTEXT, '') || ')';
                FELD = 'Q' || N || '.' || FELD;
                SUSPEND;
            END
        END
        N = N + 1;
    END
END^
SET TERM ; ^
-=#=-
TEST: PROCEDURE(P_GET_LISTE_DRUCK_FELDER)
SET TERM ^ ;
CREATE PROCEDURE P_GET_LISTE_DRUCK_FELDER (LISTE INTEGER)
RETURNS (
    ID INTEGER, FELD VARCHAR(31), L_POSITION INTEGER, ZEILE INTEGER, BREITE INTEGER,
    SCHRIFT VARCHAR(50), TITEL VARCHAR(50), AUSRICHTUNG CHAR(1), SICHTBAR CHAR(1),
    TITEL_SCHRIFT VARCHAR(50), ZEILENUMBRUCH CHAR(1), LEERZEILE CHAR(1),
    SCHRIFTSCHMAL CHAR(1), DISPLAY_FORMAT VARCHAR(10), WERT VARCHAR(50))
AS
BEGIN
    FOR SELECT D.ID, D.FELD, D.L_POSITION, D.ZEILE, D.BREITE, D.SCHRIFT, D.TITEL,
               D.AUSRICHTUNG, D.SICHTBAR, D.TITEL_SCHRIFT, D.ZEILENUMBRUCH, D.LEERZEILE,
               D.SCHRIFTSCHMAL, D.DISPLAY_FORMAT, D.WERT
        FROM T_LISTEN_DRUCK D WHERE D.LISTE = :LISTE ORDER BY D.ID
        INTO :ID, :FELD, :L_POSITION, :ZEILE, :BREITE, :SCHRIFT, :TITEL, :AUSRICHTUNG,
             :SICHTBAR, :TITEL_SCHRIFT, :ZEILENUMBRUCH, :LEERZEILE, :SCHRIFTSCHMAL,
             :DISPLAY_FORMAT, :WERT
    DO
        SUSPEND;
END^
SET TERM ; ^
