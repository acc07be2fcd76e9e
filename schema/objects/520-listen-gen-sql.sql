-- P_GEN_SQL: the SELECT of a user list from its definition (see 510 for the rules). Source 2 is
-- joined to source 1 and source 3 to source 2 on their link fields (inner joins: a list of
-- calvings shows animals with calvings). The farm-site marker #Qn.<animal id># of the first
-- source that carries an animal comes first in WHERE, before any literal. SQL_SW selects ID,
-- NAME, NUMMER of the list's animals in the list's order for the animal window; empty for a
-- list without an animal source. A list of only special fields selects one column LEER.
TEST: PROCEDURE(P_GEN_SQL)
SET TERM ^ ;
CREATE PROCEDURE P_GEN_SQL (
    QUELLE1 INTEGER, QUELLE2 INTEGER, QUELLE3 INTEGER,
    FELD12_1 INTEGER, FELD12_2 INTEGER, FELD23_2 INTEGER, FELD23_3 INTEGER,
    O_DISTINCT CHAR(1), FELDER VARCHAR(1000), BEDINGUNGEN VARCHAR(1000),
    SORTIERUNG VARCHAR(1000))
RETURNS (SQL VARCHAR(8000), SQL_SW VARCHAR(8000))
AS
DECLARE VARIABLE N INTEGER;
DECLARE VARIABLE Q INTEGER;
DECLARE VARIABLE OBJEKT VARCHAR(31);
DECLARE VARIABLE TIER_FELD VARCHAR(31);
DECLARE VARIABLE TIER VARCHAR(40);
DECLARE VARIABLE VON VARCHAR(400);
DECLARE VARIABLE SPALTEN VARCHAR(3500);
DECLARE VARIABLE WO VARCHAR(4100);
DECLARE VARIABLE ORDNUNG VARCHAR(1200);
DECLARE VARIABLE ORDNUNG_SW VARCHAR(1200);
DECLARE VARIABLE TOKEN VARCHAR(1000);
DECLARE VARIABLE AUSDRUCK VARCHAR(40);
DECLARE VARIABLE SPALTE VARCHAR(40);
DECLARE VARIABLE TITEL VARCHAR(50);
DECLARE VARIABLE TYP VARCHAR(31);
DECLARE VARIABLE SORTIERBAR CHAR(1);
DECLARE VARIABLE KATALOG_ID INTEGER;
DECLARE VARIABLE SPALTEN_ANZAHL INTEGER;
DECLARE VARIABLE B_FELD VARCHAR(1000);
DECLARE VARIABLE B_OP VARCHAR(1000);
DECLARE VARIABLE B_WERT VARCHAR(1000);
DECLARE VARIABLE B_VERK VARCHAR(1000);
DECLARE VARIABLE VERK VARCHAR(3);
DECLARE VARIABLE TEIL VARCHAR(3200);
DECLARE VARIABLE BEDINGUNG VARCHAR(4000);
DECLARE VARIABLE LINK_A INTEGER;
DECLARE VARIABLE LINK_B INTEGER;
DECLARE VARIABLE FELD_A VARCHAR(31);
DECLARE VARIABLE FELD_B VARCHAR(31);
DECLARE VARIABLE S_FELD VARCHAR(1000);
BEGIN
    IF (QUELLE1 = 0) THEN QUELLE1 = NULL;
    IF (QUELLE2 = 0) THEN QUELLE2 = NULL;
    IF (QUELLE3 = 0) THEN QUELLE3 = NULL;
    IF (QUELLE1 IS NULL) THEN
        EXCEPTION I_LISTEN_DESIGN 'Die Liste hat keine Datenquelle.';
    IF (QUELLE3 IS NOT NULL AND QUELLE2 IS NULL) THEN
        EXCEPTION I_LISTEN_DESIGN 'Die Datenquelle 3 braucht eine Datenquelle 2.';

    -- FROM with the joins; the objects and link columns come from the catalogue only.
    VON = '';
    TIER = NULL;
    N = 1;
    WHILE (N <= 3) DO
    BEGIN
        Q = DECODE(N, 1, QUELLE1, 2, QUELLE2, QUELLE3);
        IF (Q IS NOT NULL) THEN
        BEGIN
            OBJEKT = NULL;
            SELECT QUELLE, TIER_FELD FROM T_DESIGN_LISTEN_QUELLEN WHERE ID = :Q
            INTO :OBJEKT, :TIER_FELD;
            IF (OBJEKT IS NULL) THEN
                EXCEPTION I_LISTEN_DESIGN 'Die Datenquelle ' || N || ' gibt es nicht.';
            IF (TIER IS NULL AND CHAR_LENGTH(COALESCE(TIER_FELD, '')) > 0) THEN
                TIER = 'Q' || N || '.' || TIER_FELD;
            IF (N = 1) THEN
                VON = OBJEKT || ' Q1';
            ELSE
            BEGIN
                LINK_A = DECODE(N, 2, FELD12_1, FELD23_2);
                LINK_B = DECODE(N, 2, FELD12_2, FELD23_3);
                FELD_A = NULL;
                FELD_B = NULL;
                SELECT F.FELD FROM T_DESIGN_LISTEN_FELDER F
                WHERE F.ID = :LINK_A AND F.INPUT = 'T'
                    AND F.QUELLE = DECODE(:N, 2, :QUELLE1, :QUELLE2)
                INTO :FELD_A;
                SELECT F.FELD FROM T_DESIGN_LISTEN_FELDER F
                WHERE F.ID = :LINK_B AND F.INPUT = 'T' AND F.QUELLE = :Q
                INTO :FELD_B;
                IF (FELD_A IS NULL OR FELD_B IS NULL) THEN
                    EXCEPTION I_LISTEN_DESIGN 'Geben Sie die Verbindungsfelder für die Quellen '
                        || (N - 1) || ' und ' || N || ' an.';
                VON = VON || ' JOIN ' || OBJEKT || ' Q' || N || ' ON Q' || N || '.' || FELD_B
                    || ' = Q' || (N - 1) || '.' || FELD_A;
            END
        END
        N = N + 1;
    END

    -- The result columns: one per field of FELDER that is not special, in order.
    SPALTEN = '';
    SPALTEN_ANZAHL = 0;
    FOR SELECT TOKEN FROM P_DESIGN_TOKENS(:FELDER) INTO :TOKEN DO
    BEGIN
        IF (SUBSTRING(TOKEN FROM 1 FOR 3) NOT IN ('S.N', 'S.F')) THEN
        BEGIN
            SELECT AUSDRUCK, SPALTE FROM P_DESIGN_FELD(:TOKEN, :QUELLE1, :QUELLE2, :QUELLE3)
            INTO :AUSDRUCK, :SPALTE;
            IF (SPALTEN_ANZAHL > 0) THEN
                SPALTEN = SPALTEN || ', ';
            SPALTEN = SPALTEN || AUSDRUCK || ' AS ' || SPALTE;
            SPALTEN_ANZAHL = SPALTEN_ANZAHL + 1;
        END
    END
    IF (SPALTEN_ANZAHL = 0) THEN
        SPALTEN = 'CAST(NULL AS CHAR(1)) AS LEER';

    -- The conditions, four tokens each; a connector joins its condition to the next one, so
    -- the last one's is not used, and an empty one between two conditions means AND.
    BEDINGUNG = '';
    VERK = NULL;
    FOR SELECT T1, T2, T3, T4 FROM P_DESIGN_GRUPPEN(:BEDINGUNGEN, 4)
        INTO :B_FELD, :B_OP, :B_WERT, :B_VERK
    DO BEGIN
        SELECT AUSDRUCK, TITEL, TYP FROM P_DESIGN_FELD(:B_FELD, :QUELLE1, :QUELLE2, :QUELLE3)
        INTO :AUSDRUCK, :TITEL, :TYP;
        SELECT BEDINGUNG FROM P_DESIGN_BEDINGUNG(:AUSDRUCK, :TITEL, :B_OP, :B_WERT,
            IIF(:TYP IN ('SMALLINT', 'INTEGER', 'BIGINT', 'NUMERIC', 'DOUBLE'), 'T', 'F'))
        INTO :TEIL;
        IF (VERK IS NOT NULL) THEN
            BEDINGUNG = BEDINGUNG || ' ' || VERK || ' ';
        BEDINGUNG = BEDINGUNG || TEIL;
        IF (B_VERK NOT IN ('', 'AND', 'OR')) THEN
            EXCEPTION I_LISTEN_DESIGN 'Die Verknüpfung "' || SUBSTRING(B_VERK FROM 1 FOR 20)
                || '" ist nicht erlaubt.';
        VERK = TRIM(IIF(B_VERK = 'OR', 'OR', 'AND'));
    END

    WO = '';
    IF (TIER IS NOT NULL) THEN
        WO = ' WHERE #' || TIER || '#';
    IF (CHAR_LENGTH(BEDINGUNG) > 0) THEN
        WO = IIF(CHAR_LENGTH(WO) > 0, WO || ' AND ', ' WHERE ') || '(' || BEDINGUNG || ')';

    -- The sort order, two tokens each. With DISTINCT only a shown field can order the rows.
    ORDNUNG = '';
    ORDNUNG_SW = '';
    FOR SELECT T1, T2 FROM P_DESIGN_GRUPPEN(:SORTIERUNG, 2) INTO :S_FELD, :TOKEN DO
    BEGIN
        IF (CHAR_LENGTH(TOKEN) = 0) THEN
            EXCEPTION I_LISTEN_DESIGN 'Bei der Sortierung fehlt die Richtung.';
        IF (TOKEN NOT IN ('ASC', 'DESC')) THEN
            EXCEPTION I_LISTEN_DESIGN 'Die Sortierung "' || SUBSTRING(TOKEN FROM 1 FOR 20)
                || '" ist nicht erlaubt.';
        SELECT AUSDRUCK, SPALTE, TITEL, SORTIERBAR
        FROM P_DESIGN_FELD(:S_FELD, :QUELLE1, :QUELLE2, :QUELLE3)
        INTO :AUSDRUCK, :SPALTE, :TITEL, :SORTIERBAR;
        IF (SORTIERBAR <> 'T') THEN
            EXCEPTION I_LISTEN_DESIGN 'Nach dem Feld "' || TITEL || '" kann nicht sortiert werden.';
        IF (CHAR_LENGTH(ORDNUNG) > 0) THEN
        BEGIN
            ORDNUNG = ORDNUNG || ', ';
            ORDNUNG_SW = ORDNUNG_SW || ', ';
        END
        IF (O_DISTINCT = 'T') THEN
        BEGIN
            IF (POSITION(' AS ' || SPALTE || ',' IN SPALTEN || ',') = 0) THEN
                EXCEPTION I_LISTEN_DESIGN 'Ohne mehrfache Zeilen kann nur nach angezeigten '
                    || 'Feldern sortiert werden ("' || TITEL || '").';
            ORDNUNG = ORDNUNG || SPALTE || ' ' || TOKEN;
        END
        ELSE
            ORDNUNG = ORDNUNG || AUSDRUCK || ' ' || TOKEN;
        ORDNUNG_SW = ORDNUNG_SW || AUSDRUCK || ' ' || TOKEN;
    END

    SQL = 'SELECT ' || IIF(O_DISTINCT = 'T', 'DISTINCT ', '') || SPALTEN || ' FROM ' || VON
        || WO || IIF(CHAR_LENGTH(ORDNUNG) > 0, ' ORDER BY ' || ORDNUNG, '');
    SQL_SW = NULL;
    IF (TIER IS NOT NULL) THEN
        SQL_SW = 'SELECT S.ID, S.NAME, S.NUMMER FROM ' || VON || ' JOIN T_STAMMDATEN S ON S.ID = '
            || TIER || WO || IIF(CHAR_LENGTH(ORDNUNG_SW) > 0, ' ORDER BY ' || ORDNUNG_SW, '');
END^
SET TERM ; ^
-=#=-
-- P_GEN_SQL_MASKEN: what follows "SELECT * FROM <view> T" for the filters of a search mask:
-- ' WHERE (<condition>)' or nothing. Filters on GESCHLECHT, STATUS and STATUSEXT with =, <>,
-- IN and NOT IN only.
TEST: PROCEDURE(P_GEN_SQL_MASKEN)
SET TERM ^ ;
CREATE PROCEDURE P_GEN_SQL_MASKEN (B VARCHAR(1000))
RETURNS (SQL VARCHAR(3500))
AS
DECLARE VARIABLE B_FELD VARCHAR(1000);
DECLARE VARIABLE B_OP VARCHAR(1000);
DECLARE VARIABLE B_WERT VARCHAR(1000);
DECLARE VARIABLE B_VERK VARCHAR(1000);
DECLARE VARIABLE VERK VARCHAR(3);
DECLARE VARIABLE TEIL VARCHAR(3200);
DECLARE VARIABLE BEDINGUNG VARCHAR(3400);
BEGIN
    BEDINGUNG = '';
    VERK = NULL;
    FOR SELECT T1, T2, T3, T4 FROM P_DESIGN_GRUPPEN(:B, 4) INTO :B_FELD, :B_OP, :B_WERT, :B_VERK
    DO BEGIN
        IF (B_FELD NOT IN ('GESCHLECHT', 'STATUS', 'STATUSEXT')) THEN
            EXCEPTION I_LISTEN_DESIGN 'Nach "' || SUBSTRING(B_FELD FROM 1 FOR 31)
                || '" kann eine Suchmaske nicht filtern.';
        IF (B_OP NOT IN ('=', '<>', 'IN', 'NOT IN')) THEN
            EXCEPTION I_LISTEN_DESIGN 'Der Vergleich "' || SUBSTRING(B_OP FROM 1 FOR 20)
                || '" ist nicht erlaubt.';
        IF (B_VERK NOT IN ('', 'AND', 'OR')) THEN
            EXCEPTION I_LISTEN_DESIGN 'Die Verknüpfung "' || SUBSTRING(B_VERK FROM 1 FOR 20)
                || '" ist nicht erlaubt.';
        SELECT BEDINGUNG FROM P_DESIGN_BEDINGUNG('T.' || TRIM(:B_FELD), :B_FELD, :B_OP, :B_WERT,
            'F')
        INTO :TEIL;
        IF (VERK IS NOT NULL) THEN
            BEDINGUNG = BEDINGUNG || ' ' || VERK || ' ';
        BEDINGUNG = BEDINGUNG || TEIL;
        VERK = TRIM(IIF(B_VERK = 'OR', 'OR', 'AND'));
    END
    SQL = IIF(CHAR_LENGTH(BEDINGUNG) > 0, ' WHERE (' || BEDINGUNG || ')', '');
    SUSPEND;
END^
SET TERM ; ^
-=#=-
-- A designed user list (ID > 0 with a source) gets its SQL from its definition on every post;
-- a value written into SQL or SQL_SW is not kept. Rows without a source were not made by the
-- designer and keep what they hold.
TEST: TRIGGER(TR_LISTEN_SQL)
SET TERM ^ ;
CREATE TRIGGER TR_LISTEN_SQL FOR T_LISTEN ACTIVE BEFORE INSERT OR UPDATE POSITION 10 AS
DECLARE VARIABLE SQL VARCHAR(8000);
DECLARE VARIABLE SQL_SW VARCHAR(8000);
BEGIN
    IF (INSERTING AND NEW.ID IS NULL) THEN
        NEW.ID = GEN_ID(G_LISTEN_ID, 1);
    IF (NEW.ID > 0 AND NEW.QUELLE1 IS NOT NULL) THEN
    BEGIN
        EXECUTE PROCEDURE P_GEN_SQL(NEW.QUELLE1, NEW.QUELLE2, NEW.QUELLE3, NEW.FELD12_1,
            NEW.FELD12_2, NEW.FELD23_2, NEW.FELD23_3, NEW.DIST, NEW.FELDER, NEW.BEDINGUNGEN,
            NEW.SORTIERUNG)
        RETURNING_VALUES :SQL, :SQL_SW;
        NEW.SQL = SQL;
        NEW.SQL_SW = SQL_SW;
    END
END^
SET TERM ; ^
-=#=-
-- The layout rows follow FELDER: one screen and one print row per field, in the order of
-- FELDER (ID order, which the layout procedures return). A field that stays keeps its layout;
-- a new one gets the catalogue's title and width; a field that leaves loses its rows.
TEST: PROCEDURE(P_DO_LISTE_LAYOUT_ABGLEICHEN)
SET TERM ^ ;
CREATE PROCEDURE P_DO_LISTE_LAYOUT_ABGLEICHEN (LISTE INTEGER)
AS
DECLARE VARIABLE FELDER VARCHAR(1000);
DECLARE VARIABLE Q1 INTEGER;
DECLARE VARIABLE Q2 INTEGER;
DECLARE VARIABLE Q3 INTEGER;
DECLARE VARIABLE TOKEN VARCHAR(1000);
DECLARE VARIABLE ALT_B INTEGER;
DECLARE VARIABLE ALT_D INTEGER;
DECLARE VARIABLE TITEL VARCHAR(50);
DECLARE VARIABLE TYP VARCHAR(31);
DECLARE VARIABLE BREITE INTEGER;
DECLARE VARIABLE AUSRICHTUNG CHAR(1);
DECLARE VARIABLE POSITION_X INTEGER;
DECLARE VARIABLE KATALOG_ID INTEGER;
DECLARE VARIABLE NEU_D INTEGER;
DECLARE VARIABLE RECHTS INTEGER;
DECLARE VARIABLE PAPIER CHAR(1);
DECLARE VARIABLE BREIT_HOCH INTEGER;
DECLARE VARIABLE BREIT_QUER INTEGER;
DECLARE VARIABLE BREIT INTEGER;
DECLARE VARIABLE ZEILE_NEU INTEGER;
DECLARE VARIABLE D_ID INTEGER;
DECLARE VARIABLE D_BREITE INTEGER;
BEGIN
    SELECT FELDER, QUELLE1, QUELLE2, QUELLE3 FROM T_LISTEN WHERE ID = :LISTE
    INTO :FELDER, :Q1, :Q2, :Q3;
    NEU_D = 0;
    SELECT COALESCE(MAX(ID), 0) FROM T_LISTEN_BILDSCHIRM WHERE LISTE = :LISTE INTO :ALT_B;
    SELECT COALESCE(MAX(ID), 0) FROM T_LISTEN_DRUCK WHERE LISTE = :LISTE INTO :ALT_D;
    POSITION_X = 0;
    FOR SELECT TOKEN FROM P_DESIGN_TOKENS(:FELDER) INTO :TOKEN DO
    BEGIN
        IF (CHAR_LENGTH(TOKEN) BETWEEN 1 AND 31) THEN
        BEGIN
            IF (SUBSTRING(TOKEN FROM 1 FOR 3) = 'S.N') THEN
            BEGIN
                TITEL = 'Nr.';
                BREITE = 35;
                AUSRICHTUNG = 'R';
            END
            ELSE IF (SUBSTRING(TOKEN FROM 1 FOR 3) = 'S.F') THEN
            BEGIN
                TITEL = 'Fester Wert';
                BREITE = 80;
                AUSRICHTUNG = 'L';
            END
            ELSE
            BEGIN
                SELECT TITEL, TYP, KATALOG_ID FROM P_DESIGN_FELD(:TOKEN, :Q1, :Q2, :Q3)
                INTO :TITEL, :TYP, :KATALOG_ID;
                SELECT COALESCE(BREITE, 80) FROM T_DESIGN_LISTEN_FELDER WHERE ID = :KATALOG_ID
                INTO :BREITE;
                AUSRICHTUNG = IIF(TYP IN ('SMALLINT', 'INTEGER', 'BIGINT', 'NUMERIC', 'DOUBLE'),
                    'R', 'L');
            END
            IF (EXISTS (SELECT 1 FROM T_LISTEN_BILDSCHIRM B
                WHERE B.LISTE = :LISTE AND B.FELD = :TOKEN AND B.ID <= :ALT_B)) THEN
                INSERT INTO T_LISTEN_BILDSCHIRM (LISTE, FELD, BREITE, AUTOBREITE, TITEL,
                    AUSRICHTUNG, SICHTBAR, ZEILE, UEBERSCHRIFT, DISPLAY_FORMAT, WERT)
                SELECT FIRST 1 B.LISTE, B.FELD, B.BREITE, B.AUTOBREITE, B.TITEL, B.AUSRICHTUNG,
                    B.SICHTBAR, B.ZEILE, B.UEBERSCHRIFT, B.DISPLAY_FORMAT, B.WERT
                FROM T_LISTEN_BILDSCHIRM B
                WHERE B.LISTE = :LISTE AND B.FELD = :TOKEN AND B.ID <= :ALT_B ORDER BY B.ID;
            ELSE
                INSERT INTO T_LISTEN_BILDSCHIRM (LISTE, FELD, BREITE, AUTOBREITE, TITEL,
                    AUSRICHTUNG, SICHTBAR, ZEILE, UEBERSCHRIFT)
                VALUES (:LISTE, :TOKEN, :BREITE, 'F', :TITEL, :AUSRICHTUNG, 'T', 1, 'F');
            IF (EXISTS (SELECT 1 FROM T_LISTEN_DRUCK D
                WHERE D.LISTE = :LISTE AND D.FELD = :TOKEN AND D.ID <= :ALT_D)) THEN
            BEGIN
                INSERT INTO T_LISTEN_DRUCK (LISTE, FELD, L_POSITION, ZEILE, BREITE, SCHRIFT,
                    TITEL, AUSRICHTUNG, SICHTBAR, TITEL_SCHRIFT, ZEILENUMBRUCH, LEERZEILE,
                    SCHRIFTSCHMAL, DISPLAY_FORMAT, WERT)
                SELECT FIRST 1 D.LISTE, D.FELD, D.L_POSITION, D.ZEILE, D.BREITE, D.SCHRIFT,
                    D.TITEL, D.AUSRICHTUNG, D.SICHTBAR, D.TITEL_SCHRIFT, D.ZEILENUMBRUCH,
                    D.LEERZEILE, D.SCHRIFTSCHMAL, D.DISPLAY_FORMAT, D.WERT
                FROM T_LISTEN_DRUCK D
                WHERE D.LISTE = :LISTE AND D.FELD = :TOKEN AND D.ID <= :ALT_D ORDER BY D.ID;
            END
            ELSE
            BEGIN
                -- A new field is printed on the first line, right of the rightmost one, wide
                -- enough for its bold title (about 2 mm a letter; the status icons have none).
                SELECT COALESCE(MAX(D.L_POSITION + COALESCE(D.BREITE, 0) + 2), 0)
                FROM T_LISTEN_DRUCK D
                WHERE D.LISTE = :LISTE AND D.ID > :ALT_D AND COALESCE(D.ZEILE, 1) = 1
                INTO :POSITION_X;
                INSERT INTO T_LISTEN_DRUCK (LISTE, FELD, L_POSITION, ZEILE, BREITE, SCHRIFT,
                    TITEL, AUSRICHTUNG, SICHTBAR, TITEL_SCHRIFT)
                VALUES (:LISTE, :TOKEN, :POSITION_X, 1, MAXVALUE(8, :BREITE * 3 / 10,
                    IIF(:TOKEN LIKE '%.STATUSIDX', 0, COALESCE(CHAR_LENGTH(:TITEL), 0) * 2 + 1)),
                    'Arial;9;', :TITEL, :AUSRICHTUNG, 'T', 'Arial;9;B');
                NEU_D = NEU_D + 1;
            END
        END
    END
    DELETE FROM T_LISTEN_BILDSCHIRM WHERE LISTE = :LISTE AND ID <= :ALT_B;
    DELETE FROM T_LISTEN_DRUCK WHERE LISTE = :LISTE AND ID <= :ALT_D;
    -- A layout placed here fits its A4 sheet: landscape when the columns need it, and further
    -- lines of the record when even that is too narrow. A layout the farmer placed is left as
    -- it is.
    IF (NEU_D > 0) THEN
    BEGIN
        SELECT COALESCE(MAX(L_POSITION + COALESCE(BREITE, 0)), 0) FROM T_LISTEN_DRUCK
        WHERE LISTE = :LISTE AND SICHTBAR = 'T'
        INTO :RECHTS;
        SELECT PAPIER_AUSRICHTUNG, 210 - COALESCE(RAND_LINKS, 0) - COALESCE(RAND_RECHTS, 0),
            297 - COALESCE(RAND_LINKS, 0) - COALESCE(RAND_RECHTS, 0)
        FROM T_LISTEN WHERE ID = :LISTE
        INTO :PAPIER, :BREIT_HOCH, :BREIT_QUER;
        IF (RECHTS > BREIT_HOCH AND PAPIER IS DISTINCT FROM 'Q') THEN
        BEGIN
            UPDATE T_LISTEN SET PAPIER_AUSRICHTUNG = 'Q' WHERE ID = :LISTE;
            PAPIER = 'Q';
        END
        BREIT = IIF(PAPIER = 'Q', BREIT_QUER, BREIT_HOCH);
        IF (RECHTS > BREIT AND BREIT > 0) THEN
        BEGIN
            -- What still sticks out goes onto further lines of the record, in field order.
            SELECT COALESCE(MAX(ZEILE), 1) + 1 FROM T_LISTEN_DRUCK WHERE LISTE = :LISTE
            INTO :ZEILE_NEU;
            POSITION_X = 0;
            FOR SELECT ID, MINVALUE(COALESCE(BREITE, 0), :BREIT) FROM T_LISTEN_DRUCK
                WHERE LISTE = :LISTE AND SICHTBAR = 'T'
                    AND L_POSITION + COALESCE(BREITE, 0) > :BREIT
                ORDER BY ID
                INTO :D_ID, :D_BREITE DO
            BEGIN
                IF (POSITION_X > 0 AND POSITION_X + D_BREITE > BREIT) THEN
                BEGIN
                    ZEILE_NEU = ZEILE_NEU + 1;
                    POSITION_X = 0;
                END
                UPDATE T_LISTEN_DRUCK SET ZEILE = :ZEILE_NEU, L_POSITION = :POSITION_X,
                    BREITE = :D_BREITE
                WHERE ID = :D_ID;
                POSITION_X = POSITION_X + D_BREITE + 2;
            END
        END
    END
END^
SET TERM ; ^
-=#=-
TEST: TRIGGER(TR_LISTEN_LAYOUT)
SET TERM ^ ;
CREATE TRIGGER TR_LISTEN_LAYOUT FOR T_LISTEN ACTIVE AFTER INSERT OR UPDATE POSITION 10 AS
BEGIN
    IF (NEW.ID > 0 AND NEW.QUELLE1 IS NOT NULL
        AND (INSERTING OR NEW.FELDER IS DISTINCT FROM OLD.FELDER
            OR OLD.QUELLE1 IS NULL)) THEN
        EXECUTE PROCEDURE P_DO_LISTE_LAYOUT_ABGLEICHEN(NEW.ID);
END^
SET TERM ; ^
-=#=-
-- A mask's QUERY follows its base view and filters on every post.
TEST: TRIGGER(TR_MASKEN_QUERY)
SET TERM ^ ;
CREATE TRIGGER TR_MASKEN_QUERY FOR T_MASKEN ACTIVE BEFORE INSERT OR UPDATE POSITION 10 AS
DECLARE VARIABLE FILTER_SQL VARCHAR(3500);
BEGIN
    IF (NEW.BASIS IS NULL) THEN
        NEW.BASIS = 'V_TIERWAHL_BASIS';
    -- An unknown BASIS is refused by I_MASKEN_BASIS when the row is stored.
    SELECT SQL FROM P_GEN_SQL_MASKEN(NEW.BEDINGUNGEN) INTO :FILTER_SQL;
    NEW.QUERY = ' FROM ' || NEW.BASIS || ' T' || FILTER_SQL;
END^
SET TERM ; ^
